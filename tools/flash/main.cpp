// tavrin-flash: validates, flashes and reads back the board's firmware
// through TavrinFlash64, on the virtual board.
#include <array>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board.h"
#include "sim/state/board_directory.h"
#include "sim/state/flash_image_file.h"
#include "tools/flash/command.h"
#include "tools/flash/mode_flags.h"

namespace {

using tavrin_flash::Command;
using tavrin_flash::Invocation;

constexpr std::array<const Command *, 6> kCommands{
    &tavrin_flash::kInfoCommand,   &tavrin_flash::kCheckCommand,       &tavrin_flash::kUpdateCommand,
    &tavrin_flash::kBackupCommand, &tavrin_flash::kMakeCapsuleCommand, &tavrin_flash::kMakeImageCommand};

constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kBoardOption = "--board";
constexpr std::string_view kNoCapsuleServiceOption = "--no-capsule-service";
constexpr std::string_view kCallerIdOption = "--caller-id";
constexpr std::string_view kFlagsOption = "--flags";

constexpr std::string_view kBoardHelp =
    "Board options:\n"
    "  --board DIR            keep the board's state (NVRAM, CMOS, flash image) in DIR;\n"
    "                         without it every run starts from the board as shipped\n"
    "  --no-capsule-service   a board whose firmware has no capsule service: the\n"
    "                         read-back works, checks and updates are refused\n";

void print_help() {
  std::cout << "Usage: tavrin-flash [BOARD OPTIONS] COMMAND [OPTIONS] OPERANDS\n"
               "Validate a firmware capsule against the board, flash it, and read the\n"
               "firmware back, through TavrinFlash64 on the virtual board.\n\nCommands:\n";
  for (const Command *command : kCommands) {
    std::cout << "  " << command->name << std::string(14 - command->name.size(), ' ') << command->summary
              << '\n';
  }
  std::cout << '\n' << kBoardHelp << "\nRun 'tavrin-flash COMMAND --help' for a command's options.\n";
}

void print_command_help(const Command &command) {
  std::cout << "Usage: tavrin-flash [BOARD OPTIONS] " << command.name
            << (command.takes_update_options ? " [--caller-id ID] [--flags NAME,...]" : "")
            << (command.operands.empty() ? "" : " ") << command.operands << '\n'
            << command.summary << ".\n";
  if (command.takes_update_options) {
    std::cout << "\nOptions:\n"
                 "  --caller-id ID   the caller identifier written before the check (default 0x0100)\n"
                 "  --flags LIST     mode bits by name, comma-separated:\n";
    for (const tavrin_flash::ModeFlag &flag : tavrin_flash::kModeFlags) {
      std::cout << "                     " << flag.name << std::string(19 - flag.name.size(), ' ')
                << flag.meaning << '\n';
    }
  }
  std::cout << '\n' << kBoardHelp;
}

int usage_error(const std::string &message, std::string_view help_for) {
  std::cerr << "tavrin-flash: " << message << "\nTry 'tavrin-flash" << (help_for.empty() ? "" : " ")
            << help_for << " --help'.\n";
  return tavrin_flash::kExitUsage;
}

const Command *find_command(std::string_view name) {
  for (const Command *command : kCommands) {
    if (command->name == name) return command;
  }
  return nullptr;
}

std::optional<std::uint32_t> parse_number(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

struct BoardChoice {
  std::optional<std::filesystem::path> directory;
  bool capsule_service = true;
};

void start_board(const BoardChoice &choice) {
  sim::Board &board = choice.directory ? sim::load_board(*choice.directory) : sim::reset_board();
  if (choice.directory) sim::load_flash_image(*choice.directory, board.devices().flash());
  if (!choice.capsule_service) board.firmware().capsule_service().remove();
}

void keep_board(const BoardChoice &choice) {
  if (!choice.directory) return;
  const sim::BoardDirectoryLock lock(*choice.directory);
  sim::save_board(lock);
  sim::save_flash_image(lock, sim::board().devices().flash());
}

}  // namespace

int main(int argc, char **argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  BoardChoice board;
  Invocation invocation;
  const Command *command = nullptr;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    const std::string_view help_for = command ? command->name : std::string_view();
    if (argument == kHelpOption) {
      command ? print_command_help(*command) : print_help();
      return tavrin_flash::kExitSuccess;
    }
    if (argument == kNoCapsuleServiceOption) {
      board.capsule_service = false;
    } else if (argument == kBoardOption) {
      if (!has_value) return usage_error("--board needs a directory", help_for);
      board.directory = arguments[++i];
    } else if (command && command->takes_update_options && argument == kCallerIdOption) {
      const std::optional<std::uint32_t> id = has_value ? parse_number(arguments[++i]) : std::nullopt;
      if (!id) return usage_error("--caller-id needs a number", help_for);
      invocation.caller_id = *id;
    } else if (command && command->takes_update_options && argument == kFlagsOption) {
      if (!has_value) return usage_error("--flags needs a list of mode names", help_for);
      std::string unknown;
      const std::optional<std::uint32_t> flags = tavrin_flash::parse_mode_flags(arguments[++i], &unknown);
      if (!flags) return usage_error("unknown mode '" + unknown + "'", help_for);
      invocation.flags = *flags;
    } else if (argument.starts_with("--")) {
      return usage_error("unknown option '" + std::string(argument) + "'", help_for);
    } else if (!command) {
      command = find_command(argument);
      if (!command) return usage_error("unknown command '" + std::string(argument) + "'", "");
    } else {
      invocation.operands.emplace_back(argument);
    }
  }
  if (!command) return usage_error("no command given", "");
  if (invocation.operands.size() != command->operand_count) {
    return usage_error(
        std::string(command->name) + " takes " +
            (command->operands.empty() ? std::string("no operands") : std::string(command->operands)),
        command->name);
  }
  try {
    start_board(board);
    const int status = command->run(invocation);
    keep_board(board);
    return status;
  } catch (const std::exception &error) {
    std::cerr << "tavrin-flash " << command->name << ": " << error.what() << '\n';
    return tavrin_flash::kExitFailure;
  }
}
