// Xelt.dll under any program, the management software among them: when
// TAVRIN_BOARD_DIR names a board directory as the process starts, the board
// is the one that directory describes, loaded as the DLL loads, and what the
// program changed on it is saved there as the DLL unloads (as a tool saves
// its board at its end). A program that loads a board of its own, as the
// tools do, replaces that board, and then nothing is saved for it. A
// directory that cannot be loaded fails the DLL's load, and with it the
// program's start, with the reason on standard error and the debug channel.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "sim/board/board.h"
#include "sim/state/board_file.h"

namespace {

constexpr const wchar_t *kBoardDirectoryVariable = L"TAVRIN_BOARD_DIR";

struct EnvironmentBoard {
  std::filesystem::path directory;
  std::uint64_t generation;
};
std::optional<EnvironmentBoard> environment_board;

void report(const std::exception &error) {
  const std::string message = "Xelt.dll: " + std::string(error.what()) + "\n";
  std::fputs(message.c_str(), stderr);
  OutputDebugStringA(message.c_str());
}

bool load_environment_board() {
  const wchar_t *directory = _wgetenv(kBoardDirectoryVariable);
  if (directory == nullptr || *directory == L'\0') return true;
  try {
    sim::load_described_board(directory);
    environment_board = EnvironmentBoard{directory, sim::board_generation()};
    return true;
  } catch (const std::exception &error) {
    report(error);
    return false;
  }
}

void save_environment_board() {
  if (!environment_board || environment_board->generation != sim::board_generation()) return;
  try {
    sim::save_described_board(environment_board->directory);
  } catch (const std::exception &error) {
    report(error);
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void *) {
  if (reason == DLL_PROCESS_ATTACH) return load_environment_board() ? TRUE : FALSE;
  if (reason == DLL_PROCESS_DETACH) save_environment_board();
  return TRUE;
}
