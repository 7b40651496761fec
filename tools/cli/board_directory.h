// The --board option of both tools, and where the board directory is when
// the option is not given.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace cli {

// For a tool's --help: where the board directory is on this platform.
extern const std::string_view kBoardDirectoryHelp;

// --board DIR on the tool or on one of its commands. A command whose tool has
// the option takes it from there too when it was given before the command's
// name and the command's own was not given.
void add_board_option(CLI::App &command, std::string &directory);

// The directory given with --board, else $TAVRIN_BOARD_DIR, else the
// platform's place for a user's program state. Throws std::runtime_error
// when there is none of them.
std::filesystem::path board_directory(const std::string &option);

// The platform's part of board_directory: the --board option's words for
// the default, and the place for a user's program state.
extern const std::string_view kDefaultBoardDirectoryText;
std::filesystem::path default_board_directory();

}  // namespace cli
