#include "tools/cli/board_directory.h"

#include <cstdlib>
#include <stdexcept>

namespace cli {

namespace {

constexpr std::string_view kBoardOption = "--board";
constexpr const char *kBoardDirectoryVariable = "TAVRIN_BOARD_DIR";
constexpr const char *kStateHomeVariable = "XDG_STATE_HOME";
constexpr const char *kHomeVariable = "HOME";
constexpr std::string_view kStateHomeInHome = ".local/state";
constexpr std::string_view kBoardInStateHome = "tavrin/board";

// The variable's value; none when it is unset or empty.
const char *environment(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

void add_board_option(CLI::App &command, std::string &directory) {
  command
      .add_option(std::string(kBoardOption), directory,
                  "the virtual board's state directory (default: $TAVRIN_BOARD_DIR, else "
                  "$XDG_STATE_HOME/tavrin/board, else ~/.local/state/tavrin/board)")
      ->type_name("DIR");
  // A command also takes the tool's --board, given before the command's name.
  CLI::App *tool = command.get_parent();
  CLI::Option *tool_board = tool ? tool->get_option_no_throw(std::string(kBoardOption)) : nullptr;
  if (!tool_board) return;
  command.parse_complete_callback([&directory, tool_board] {
    if (directory.empty() && tool_board->count() > 0) directory = tool_board->as<std::string>();
  });
}

std::filesystem::path board_directory(const std::string &option) {
  if (!option.empty()) return option;
  if (const char *directory = environment(kBoardDirectoryVariable)) return directory;
  if (const char *state_home = environment(kStateHomeVariable))
    return std::filesystem::path(state_home) / kBoardInStateHome;
  if (const char *home = environment(kHomeVariable))
    return std::filesystem::path(home) / kStateHomeInHome / kBoardInStateHome;
  throw std::runtime_error("no board directory: give --board DIR or set TAVRIN_BOARD_DIR or HOME");
}

}  // namespace cli
