// The board directory's default on Linux: the user's state folder.
#include <cstdlib>
#include <stdexcept>

#include "tools/cli/board_directory.h"

namespace cli {

namespace {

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

const std::string_view kBoardDirectoryHelp =
    "The virtual board's state (its NVRAM variables and CMOS in nvram.json, its\n"
    "registers while it is on in running.json, its flash in flash.bin, a capsule\n"
    "kept for its next boot in staged-capsule.bin) survives between runs in a\n"
    "board directory: --board DIR, else $TAVRIN_BOARD_DIR, else\n"
    "$XDG_STATE_HOME/tavrin/board, else ~/.local/state/tavrin/board. A fresh\n"
    "directory starts as the board is shipped. tavrin and tavrin-flash use the\n"
    "same directory.\n";

const std::string_view kDefaultBoardDirectoryText =
    "$TAVRIN_BOARD_DIR, else $XDG_STATE_HOME/tavrin/board, else ~/.local/state/tavrin/board";

std::filesystem::path default_board_directory() {
  if (const char *state_home = environment(kStateHomeVariable))
    return std::filesystem::path(state_home) / kBoardInStateHome;
  if (const char *home = environment(kHomeVariable))
    return std::filesystem::path(home) / kStateHomeInHome / kBoardInStateHome;
  throw std::runtime_error("no board directory: give --board DIR or set TAVRIN_BOARD_DIR or HOME");
}

}  // namespace cli
