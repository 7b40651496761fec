// tavrin-flash: validates, flashes and reads back the board's firmware
// through TavrinFlash64, on the virtual board.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board/board.h"
#include "sim/trace/output.h"
#include "tools/cli/board_directory.h"
#include "tools/cli/command_line.h"
#include "tools/flash/board_files.h"
#include "tools/flash/command.h"
#include "tools/flash/mode_flags.h"

namespace {

using tavrin_flash::BoardOptions;
using tavrin_flash::Command;
using tavrin_flash::Invocation;

constexpr const Command *kCommands[] = {&tavrin_flash::kInfoCommand,        &tavrin_flash::kCheckCommand,
                                        &tavrin_flash::kUpdateCommand,      &tavrin_flash::kBackupCommand,
                                        &tavrin_flash::kMakeCapsuleCommand, &tavrin_flash::kMakeImageCommand};

constexpr std::string_view kDescription =
    "Usage: tavrin-flash COMMAND [OPTIONS] OPERANDS\n"
    "Validate a firmware capsule against the board, flash it, and read the\n"
    "firmware back, through TavrinFlash64 on the virtual board.\n"
    "\n"
    "The board options (--board, --no-capsule-service) go before or after the\n"
    "command.\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 when the command did what it says, 1 when it failed (the\n"
    "library's status and its cause on standard error), 2 for a wrong command\n"
    "line.\n"
    "\n"
    "Run 'tavrin-flash COMMAND --help' for a command's options.\n";

// Reads the whole text as an unsigned 32-bit number, so 0x0100 is 256 but 0100 is 100. An empty
// text, a bare 0x, a sign, trailing characters and a value above 0xFFFFFFFF all give none.
std::optional<std::uint32_t> parse_number(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    // from_chars does not accept a 0x prefix even in base 16, so it is taken off first.
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

void add_board_options(CLI::App &command, BoardOptions &board) {
  cli::add_board_option(command, board.directory);
  command.add_flag("--no-capsule-service", board.no_capsule_service,
                   "a board whose firmware has no capsule service: the read-back works, checks and "
                   "updates are refused");
}

// The options and operands as they stand on the command line.
struct UpdateOptions {
  std::string caller_id;
  std::string flags;
  std::vector<std::string> operands;
};

std::string mode_flags_help() {
  std::string help = "mode bits by name, comma-separated:";
  for (const tavrin_flash::ModeFlag &flag : tavrin_flash::kModeFlags)
    help += "\n" + std::string(flag.name) + ": " + std::string(flag.meaning);
  return help;
}

void add_update_options(CLI::App &command, UpdateOptions &update, Invocation &invocation) {
  command
      .add_option("--caller-id", update.caller_id,
                  "the caller identifier written before the check "
                  "(default 0x0100)")
      ->type_name("ID");
  command.add_option("--flags", update.flags, mode_flags_help())->type_name("LIST");
  command.add_flag("--force", invocation.force,
                   "flash an image made for another board, without a board identification record, "
                   "or all zeros");
}

// The files a command names, in the order of its usage line.
void take_operands(const Command &command, const std::vector<std::string> &operands, Invocation &invocation) {
  std::vector<std::string_view> names;
  if (!command.input.empty()) names.push_back(command.input);
  if (!command.output.empty()) names.push_back(command.output);
  if (operands.size() < names.size()) throw cli::UsageError("missing " + std::string(names[operands.size()]));
  if (operands.size() > names.size())
    throw cli::UsageError("unexpected argument '" + operands[names.size()] + "'");
  if (!command.input.empty()) invocation.input = operands.front();
  if (!command.output.empty()) invocation.output = operands.back();
}

// The invocation once the options are parsed; UsageError for a wrong value.
void finish(const Command &command, Invocation &invocation, const UpdateOptions &update,
            const BoardOptions &board) {
  take_operands(command, update.operands, invocation);
  invocation.board = cli::board_directory(board.directory);
  if (!update.caller_id.empty()) {
    const std::optional<std::uint32_t> id = parse_number(update.caller_id);
    if (!id) throw cli::UsageError("--caller-id needs a number, not '" + update.caller_id + "'");
    invocation.caller_id = *id;
  }
  if (!update.flags.empty()) {
    std::string unknown;
    const std::optional<std::uint32_t> flags = tavrin_flash::parse_mode_flags(update.flags, &unknown);
    if (!flags) throw cli::UsageError("unknown mode '" + unknown + "'");
    invocation.flags = *flags;
  }
}

}  // namespace

int main(int argc, char **argv) {
  cli::CommandLine line({"tavrin-flash",
                         "validate, flash and read back the board's firmware",
                         kDescription,
                         kExitStatus,
                         {cli::kBoardDirectoryHelp, sim::kTraceOptionHelp}});
  BoardOptions board;
  UpdateOptions update;
  Invocation invocation;
  add_board_options(line.tool(), board);
  for (const Command *command : kCommands) {
    line.add_command(command->help, [command, &invocation, &update, &board](CLI::App &app) {
      // Every command takes them, as the tool does before the command; only
      // those that run on the board use them.
      add_board_options(app, board);
      if (command->takes_update_options) add_update_options(app, update, invocation);
      if (!command->input.empty() || !command->output.empty()) app.add_option("operands", update.operands);
      return [command, &invocation, &update, &board] {
        finish(*command, invocation, update, board);
        if (command->runs_on_board) tavrin_flash::start_board(invocation.board, !board.no_capsule_service);
        return command->run(invocation);
      };
    });
  }
  // The trace options, which every command takes, go before the commands parse the rest.
  std::vector<const char *> arguments(argv, argv + argc);
  sim::name_run(line.words_of(arguments));
  try {
    const sim::TraceScope trace(sim::take_trace_options(arguments));
    return line.run(static_cast<int>(arguments.size()), arguments.data());
  } catch (const std::invalid_argument &error) {
    std::cerr << "tavrin-flash: " << error.what() << "\nTry 'tavrin-flash --help'.\n";
    return cli::kExitUsage;
  } catch (const std::system_error &error) {
    std::cerr << line.name_in(arguments) << ": " << error.what() << '\n';
    return cli::kExitFailure;
  }
}
