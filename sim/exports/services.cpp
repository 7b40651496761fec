// The operating-system services, acting on the current board: Sleep and
// GetTickCount on its clock, OutputDebugStringA on its debug channel, and
// GetSystemFirmwareTable, found through LoadLibraryA("kernel32.dll") and
// GetProcAddress, on its firmware-table service.
#include "contract/os_services.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <thread>

#include "sim/board/board.h"

namespace {

constexpr std::string_view kKernel32 = "kernel32.dll";
constexpr std::string_view kLibraryExtension = ".dll";
constexpr std::string_view kFirmwareTableFunction = "GetSystemFirmwareTable";

// What LoadLibraryA hands out for kernel32: the address of this object.
char kernel32_module;

// Module names are compared without regard to case, and a name without an
// extension means a ".dll".
bool names_kernel32(std::string_view name) {
  std::string file(name);
  if (file.find('.') == std::string::npos) file += kLibraryExtension;
  return std::equal(file.begin(), file.end(), kKernel32.begin(), kKernel32.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::uint32_t TAVRIN_STDCALL GetSystemFirmwareTable(std::uint32_t provider, std::uint32_t table_id,
                                                    void *buffer, std::uint32_t size) {
  return sim::board().firmware_table_service().fetch(provider, table_id, buffer, size);
}

}  // namespace

extern "C" {

void TAVRIN_STDCALL OutputDebugStringA(const char *text) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!text) {
    board.log().add(sim::Fault{"OutputDebugStringA without a string"});
    return;
  }
  board.debug().write(text);
  board.log().add(sim::DebugLine{text});
}

// Sleep(0) gives up the rest of the thread's time slice, as spin locks use
// it; it does not move the clock.
void TAVRIN_STDCALL Sleep(std::uint32_t milliseconds) {
  sim::Board &board = sim::board();
  sim::Board::SleepObserver observer;
  {
    sim::BoardLock lock(board.mutex());
    board.log().add(sim::SleepCall{milliseconds});
    board.clock().advance(milliseconds);
    observer = board.sleep_observer();
  }
  if (observer) observer(milliseconds);
  if (milliseconds == 0) std::this_thread::yield();
}

std::uint32_t TAVRIN_STDCALL GetTickCount(void) { return sim::board().clock().read_tick_count(); }

void *TAVRIN_STDCALL LoadLibraryA(const char *name) {
  return name && names_kernel32(name) ? &kernel32_module : nullptr;
}

void *TAVRIN_STDCALL GetProcAddress(void *module, const char *name) {
  if (module != &kernel32_module || !name || name != kFirmwareTableFunction) return nullptr;
  if (!sim::board().firmware_table_service().has_service()) return nullptr;
  GET_SYSTEM_FIRMWARE_TABLE_FN function = &GetSystemFirmwareTable;
  return reinterpret_cast<void *>(function);
}

}  // extern "C"
