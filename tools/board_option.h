// The --board option of the commands that work on the virtual board, and
// where the board directory is when the option is not given.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/option_parser.h"

namespace tool {

constexpr std::string_view kBoardOptionHelp =
    "  --board DIR     the virtual board's state directory (see 'tavrin --help')\n";

// For tavrin --help.
constexpr std::string_view kBoardDirectoryHelp =
    "The virtual board's state (its NVRAM variables and CMOS) survives between\n"
    "runs in a board directory: --board DIR, else $TAVRIN_BOARD_DIR, else\n"
    "$XDG_STATE_HOME/tavrin/board, else ~/.local/state/tavrin/board. A fresh\n"
    "directory starts as the board is shipped.\n";

void add_board_option(OptionParser &options, std::string &directory);

// The directory given with --board, or the default location. Throws
// std::runtime_error when there is neither an option nor a home to find one in.
std::filesystem::path board_directory(const std::string &option);

}  // namespace tool
