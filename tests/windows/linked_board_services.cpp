// The kernel services of the library's pieces when a test program links
// them: the pieces declare the services as plain functions
// (contract/os_services.h), not as the system's imports, and the linker
// sends those calls here (--wrap, tests/windows/CMakeLists.txt), to the
// board's clock, debug channel and firmware tables; the program's runtime
// keeps calling the system's own.
#include "contract/abi.h"
#include "sim/exports/board_services.h"

extern "C" {

void TAVRIN_STDCALL __wrap_OutputDebugStringA(const char *text) { sim::services::debug_output(text); }

void TAVRIN_STDCALL __wrap_Sleep(std::uint32_t milliseconds) { sim::services::sleep(milliseconds); }

std::uint32_t TAVRIN_STDCALL __wrap_GetTickCount(void) { return sim::services::tick_count(); }

void *TAVRIN_STDCALL __wrap_LoadLibraryA(const char *name) { return sim::services::load_library(name); }

void *TAVRIN_STDCALL __wrap_GetProcAddress(void *module, const char *name) {
  return sim::services::proc_address(module, name);
}

}  // extern "C"
