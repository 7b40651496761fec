#include "bench/windows/board_time_windows.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "bench/flash/board_time.h"
#include "bench/flash/tick_clock.h"
#include "contract/driver.h"

namespace flash_bench {
namespace {

bool counting = false;
std::uint64_t spent_ticks = 0;

// The board's function that a timed function passes its calls on to: the
// entry the loader had bound in the DLL's table.
template <auto *Board>
struct Bound {
  static inline decltype(Board) function = nullptr;
};

template <auto *Board, typename... Arguments>
auto timed(Arguments... arguments) {
  const auto function = Bound<Board>::function;
  if (!counting) return function(arguments...);
  const std::uint64_t start = ticks();
  const auto result = function(arguments...);
  spent_ticks += ticks() - start;
  return result;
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

struct Rebinding {
  const char *name;
  void **bound;  // where the board's function is kept
  void *timed;
};

const Rebinding kRebindings[] = {
    {"SetPortVal", reinterpret_cast<void **>(&Bound<&SetPortVal>::function),
     reinterpret_cast<void *>(&timed_set_port)},
    {"SetPortValReg", reinterpret_cast<void **>(&Bound<&SetPortValReg>::function),
     reinterpret_cast<void *>(&timed_set_port_registers)},
    {"MapPhysToLin", reinterpret_cast<void **>(&Bound<&MapPhysToLin>::function),
     reinterpret_cast<void *>(&timed_map)},
    {"UnmapPhysicalMemory", reinterpret_cast<void **>(&Bound<&UnmapPhysicalMemory>::function),
     reinterpret_cast<void *>(&timed_unmap)},
    {"AllocatePhysMemory", reinterpret_cast<void **>(&Bound<&AllocatePhysMemory>::function),
     reinterpret_cast<void *>(&timed_allocate)},
    {"FreePhysMemory", reinterpret_cast<void **>(&Bound<&FreePhysMemory>::function),
     reinterpret_cast<void *>(&timed_free)},
};

const Rebinding *rebinding_of(const char *name) {
  for (const Rebinding &rebinding : kRebindings) {
    if (std::strcmp(rebinding.name, name) == 0) return &rebinding;
  }
  return nullptr;
}

// Points one bound entry of the table at the timed function.
bool rebind(void **entry, const Rebinding &rebinding) {
  DWORD old_protection = 0;
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &old_protection)) return false;
  *rebinding.bound = *entry;
  *entry = rebinding.timed;
  return VirtualProtect(entry, sizeof *entry, old_protection, &old_protection) != 0;
}

}  // namespace

void count_board_time(bool on) { counting = on; }

std::chrono::nanoseconds board_time() { return time_of_ticks(spent_ticks); }

bool time_board_calls_of(HMODULE module) {
  auto *base = reinterpret_cast<std::uint8_t *>(module);
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  unsigned rebound = 0;
  for (auto *library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    if (_stricmp(reinterpret_cast<const char *>(base + library->Name), "Xelt.dll") != 0) continue;
    const auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + library->OriginalFirstThunk);
    auto *entries = reinterpret_cast<IMAGE_THUNK_DATA *>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++entries) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto *by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
      const Rebinding *rebinding = rebinding_of(reinterpret_cast<const char *>(by_name->Name));
      if (rebinding == nullptr) continue;
      if (!rebind(reinterpret_cast<void **>(&entries->u1.Function), *rebinding)) return false;
      ++rebound;
    }
  }
  return rebound == std::size(kRebindings);
}

}  // namespace flash_bench
