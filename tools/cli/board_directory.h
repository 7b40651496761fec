// The --board option of both tools, and where the board directory is when
// the option is not given.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace cli {

// For a tool's --help.
constexpr std::string_view kBoardDirectoryHelp =
    "The virtual board's state (its NVRAM variables and CMOS in nvram.json, its\n"
    "registers while it is on in running.json, its flash in flash.bin, a capsule\n"
    "kept for its next boot in staged-capsule.bin) survives between runs in a\n"
    "board directory: --board DIR, else $TAVRIN_BOARD_DIR, else\n"
    "$XDG_STATE_HOME/tavrin/board, else ~/.local/state/tavrin/board. A fresh\n"
    "directory starts as the board is shipped. tavrin and tavrin-flash use the\n"
    "same directory.\n";

// --board DIR on the tool or on one of its commands. A command whose tool has
// the option takes it from there too when it was given before the command's
// name and the command's own was not given.
void add_board_option(CLI::App &command, std::string &directory);

// The directory given with --board, or the default location. Throws
// std::runtime_error when there is neither an option nor a home to find one in.
std::filesystem::path board_directory(const std::string &option);

}  // namespace cli
