/*
 * Routes a module's Xelt.dll calls through timed_call. Rebinding saves the address the loader had
 * bound in Bound and puts the matching timed function in its place; that function then calls the
 * saved address. Rebinding therefore has to come before any timed function runs.
 */
#include "bench/windows/board_time_windows.h"

#include "bench/flash/board_time.h"
#include "bench/windows/import_table.h"
#include "contract/driver.h"

namespace flash_bench {
namespace {

// The board's function that a timed function passes its calls on to: the
// entry the loader had bound in the DLL's table.
template <auto *Board>
struct Bound {
  // One pointer per driver function, since the function's address is the template argument; null
  // until rebind_imports fills it.
  static inline decltype(Board) function = nullptr;
};

template <auto *Board, typename... Arguments>
auto timed(Arguments... arguments) {
  return timed_call(Bound<Board>::function, arguments...);
}

int TAVRIN_STDCALL timed_set_port(std::uint16_t port, std::uint32_t value, std::uint8_t size) {
  return timed<&SetPortVal>(port, value, size);
}
int TAVRIN_STDCALL timed_set_port_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                            const std::uint32_t registers[7]) {
  return timed<&SetPortValReg>(port, value, size, registers);
}
void *TAVRIN_STDCALL timed_map(XELT_PHYS physical, std::uint32_t length, XELT_HANDLE *handle) {
  return timed<&MapPhysToLin>(physical, length, handle);
}
int TAVRIN_STDCALL timed_unmap(XELT_HANDLE handle, void *linear) {
  return timed<&UnmapPhysicalMemory>(handle, linear);
}
XELT_PHYS TAVRIN_STDCALL timed_allocate(std::uint32_t size, XELT_HANDLE *handle) {
  return timed<&AllocatePhysMemory>(size, handle);
}
int TAVRIN_STDCALL timed_free(XELT_HANDLE handle) { return timed<&FreePhysMemory>(handle); }

// The name serves both as the import's text and as the key of Bound: SetPortVal gives "SetPortVal"
// and &Bound<&SetPortVal>::function.
#define REBINDING(name, timed_function)                           \
  {                                                               \
#name, reinterpret_cast < void **>(&Bound <&name>::function), \
        reinterpret_cast < void *>(&timed_function)               \
  }

const windows_bench::ImportRebinding kRebindings[] = {
    REBINDING(SetPortVal, timed_set_port),
    REBINDING(SetPortValReg, timed_set_port_registers),
    REBINDING(MapPhysToLin, timed_map),
    REBINDING(UnmapPhysicalMemory, timed_unmap),
    REBINDING(AllocatePhysMemory, timed_allocate),
    REBINDING(FreePhysMemory, timed_free),
};

}  // namespace

// Call it once per module: a second call would save each timed function as its own target, and it
// would then call itself without end.
bool time_board_calls_of(HMODULE module) {
  return windows_bench::rebind_imports(module, "Xelt.dll", kRebindings);
}

}  // namespace flash_bench
