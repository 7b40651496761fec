// The operating-system services under their own names, for the board
// libraries on Linux: each acts on the current board (board_services.h).
#include "contract/os_services.h"

#include "sim/exports/board_services.h"

extern "C" {

void TAVRIN_STDCALL OutputDebugStringA(const char *text) { sim::services::debug_output(text); }

void TAVRIN_STDCALL Sleep(std::uint32_t milliseconds) { sim::services::sleep(milliseconds); }

std::uint32_t TAVRIN_STDCALL GetTickCount(void) { return sim::services::tick_count(); }

void *TAVRIN_STDCALL LoadLibraryA(const char *name) { return sim::services::load_library(name); }

void *TAVRIN_STDCALL GetProcAddress(void *module, const char *name) {
  return sim::services::proc_address(module, name);
}

}  // extern "C"
