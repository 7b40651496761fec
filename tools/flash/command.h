// A command of tavrin-flash: its name, operands, help, and what it runs on
// the board the options chose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin_flash {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A class-1 caller, which a check accepts and whose update writes the regions.
constexpr std::uint32_t kDefaultCallerId = 0x0100;

struct Invocation {
  std::vector<std::string> operands;
  std::uint32_t caller_id = kDefaultCallerId;
  std::uint32_t flags = 0;
};

struct Command {
  std::string_view name;
  std::string_view operands;  // as the usage line shows them
  std::size_t operand_count;
  bool takes_update_options;  // --caller-id and --flags
  std::string_view summary;
  int (*run)(const Invocation &invocation);
};

extern const Command kInfoCommand;
extern const Command kMakeCapsuleCommand;
extern const Command kMakeImageCommand;
extern const Command kCheckCommand;
extern const Command kUpdateCommand;
extern const Command kBackupCommand;

// Reports a failed library call: "tavrin-flash COMMAND: 0xSTATUS MESSAGE".
int library_failure(std::string_view command, std::uint32_t status, const std::string &message);

std::vector<std::uint8_t> read_binary_file(const std::filesystem::path &file);
void write_binary_file(const std::filesystem::path &file, const std::vector<std::uint8_t> &bytes);

}  // namespace tavrin_flash
