// The board directory's default on Windows: the user's local application
// data folder.
#include <cstdlib>
#include <stdexcept>

#include "tools/cli/board_directory.h"

namespace cli {

namespace {

constexpr const wchar_t *kLocalAppDataVariable = L"LOCALAPPDATA";
constexpr std::string_view kBoardInLocalAppData = "tavrin/board";

}  // namespace

const std::string_view kBoardDirectoryHelp =
    "The virtual board's state (its NVRAM variables and CMOS in nvram.json, its\n"
    "registers while it is on in running.json, its flash in flash.bin, a capsule\n"
    "kept for its next boot in staged-capsule.bin) survives between runs in a\n"
    "board directory: --board DIR, else %TAVRIN_BOARD_DIR%, else\n"
    "%LOCALAPPDATA%\\tavrin\\board. A fresh directory starts as the board is\n"
    "shipped. tavrin and tavrin-flash use the same directory.\n";

const std::string_view kDefaultBoardDirectoryText = "%TAVRIN_BOARD_DIR%, else %LOCALAPPDATA%\\tavrin\\board";

std::filesystem::path default_board_directory() {
  const wchar_t *local_app_data = _wgetenv(kLocalAppDataVariable);
  if (local_app_data == nullptr || *local_app_data == L'\0')
    throw std::runtime_error("no board directory: give --board DIR or set TAVRIN_BOARD_DIR or LOCALAPPDATA");
  return (std::filesystem::path(local_app_data) / kBoardInLocalAppData).make_preferred();
}

}  // namespace cli
