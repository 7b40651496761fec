// The driver functions that the flash library imports, defined again in
// the benchmark: the loader binds the library to these, and each passes
// the call on to the board's own definition, timed.
#include "bench/flash/board_time.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "contract/driver.h"

namespace flash_bench {
namespace {

// The board's own definition of a driver function, the next one after ours.
template <typename Function>
Function board_function(const char *name) {
  void *found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    std::fprintf(stderr, "the board has no %s\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

// Calls the board's function of that name, counting the time it takes.
template <typename Function, typename... Arguments>
auto timed(const char *name, Arguments... arguments) {
  static const Function function = board_function<Function>(name);
  return timed_call(function, arguments...);
}

}  // namespace
}  // namespace flash_bench

using flash_bench::timed;

extern "C" {

int TAVRIN_STDCALL SetPortVal(std::uint16_t port, std::uint32_t value, std::uint8_t size) {
  return timed<decltype(&SetPortVal)>("SetPortVal", port, value, size);
}

int TAVRIN_STDCALL SetPortValReg(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                 const std::uint32_t registers[7]) {
  return timed<decltype(&SetPortValReg)>("SetPortValReg", port, value, size, registers);
}

void *TAVRIN_STDCALL MapPhysToLin(XELT_PHYS physical, std::uint32_t length, XELT_HANDLE *handle) {
  return timed<decltype(&MapPhysToLin)>("MapPhysToLin", physical, length, handle);
}

int TAVRIN_STDCALL UnmapPhysicalMemory(XELT_HANDLE handle, void *linear) {
  return timed<decltype(&UnmapPhysicalMemory)>("UnmapPhysicalMemory", handle, linear);
}

XELT_PHYS TAVRIN_STDCALL AllocatePhysMemory(std::uint32_t size, XELT_HANDLE *handle) {
  return timed<decltype(&AllocatePhysMemory)>("AllocatePhysMemory", size, handle);
}

int TAVRIN_STDCALL FreePhysMemory(XELT_HANDLE handle) {
  return timed<decltype(&FreePhysMemory)>("FreePhysMemory", handle);
}
}
