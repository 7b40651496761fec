#include "tools/cli/board_directory.h"

#include <cstdlib>

namespace cli {

namespace {

constexpr std::string_view kBoardOption = "--board";
constexpr const char *kBoardDirectoryVariable = "TAVRIN_BOARD_DIR";

}  // namespace

void add_board_option(CLI::App &command, std::string &directory) {
  command
      .add_option(
          std::string(kBoardOption), directory,
          "the virtual board's state directory (default: " + std::string(kDefaultBoardDirectoryText) + ")")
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
  const char *directory = std::getenv(kBoardDirectoryVariable);
  if (directory != nullptr && *directory != '\0') return directory;
  return default_board_directory();
}

}  // namespace cli
