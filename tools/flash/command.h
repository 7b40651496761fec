// A command of tavrin-flash: its help, the files it reads and writes, the
// options it takes, and what it runs once they are parsed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/cli/command_help.h"

namespace tavrin_flash {

// A class-1 caller, which a check accepts and whose update writes the regions.
constexpr std::uint32_t kDefaultCallerId = 0x0100;

// The board a command works on: given before the command or after it.
struct BoardOptions {
  std::string directory;
  bool no_capsule_service = false;
};

struct Invocation {
  std::filesystem::path board;  // the board directory
  std::string input;            // the file the command reads
  std::string output;           // the file it writes, "-" for standard output
  std::uint32_t caller_id = kDefaultCallerId;
  std::uint32_t flags = 0;
  bool force = false;
};

struct Command {
  cli::CommandHelp help;
  std::string_view input;                    // the operand of the file read, empty for none
  std::string_view output;                   // the operand of the file written, empty for none
  bool takes_update_options;                 // --caller-id, --flags and --force
  bool runs_on_board;                        // loads the board directory first
  int (*run)(const Invocation &invocation);  // returns the exit status
};

extern const Command kInfoCommand;
extern const Command kMakeCapsuleCommand;
extern const Command kMakeImageCommand;
extern const Command kCheckCommand;
extern const Command kUpdateCommand;
extern const Command kBackupCommand;

}  // namespace tavrin_flash
