/*
 * Wraps the board's services in functions with the Windows calling convention and swaps them into
 * a loaded module's KERNEL32.dll import table. Each wrapper only passes its arguments on, so calls
 * the module makes through that table after the swap reach the board.
 */
#include "bench/windows/board_services_windows.h"

#include "bench/windows/import_table.h"
#include "sim/exports/board_services.h"

namespace item_bench {
namespace {

void WINAPI board_debug_output(const char *text) { sim::services::debug_output(text); }
void WINAPI board_sleep(DWORD milliseconds) { sim::services::sleep(milliseconds); }
DWORD WINAPI board_tick_count() { return sim::services::tick_count(); }
void *WINAPI board_load_library(const char *name) { return sim::services::load_library(name); }
void *WINAPI board_proc_address(void *module, const char *name) {
  return sim::services::proc_address(module, name);
}

// The null second field leaves the loader's address unsaved, since no wrapper calls it.
const windows_bench::ImportRebinding kBoardServices[] = {
    {"OutputDebugStringA", nullptr, reinterpret_cast<void *>(&board_debug_output)},
    {"Sleep", nullptr, reinterpret_cast<void *>(&board_sleep)},
    {"GetTickCount", nullptr, reinterpret_cast<void *>(&board_tick_count)},
    {"LoadLibraryA", nullptr, reinterpret_cast<void *>(&board_load_library)},
    {"GetProcAddress", nullptr, reinterpret_cast<void *>(&board_proc_address)},
};

}  // namespace

// False also when one of the five is not imported; the others are rebound by then.
bool use_board_services(HMODULE module) {
  return windows_bench::rebind_imports(module, "KERNEL32.dll", kBoardServices);
}

}  // namespace item_bench
