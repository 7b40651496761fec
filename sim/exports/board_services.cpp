/*
 * Answers operating-system calls of the board libraries from the current board. Debug text and
 * sleeps are logged under the board's lock, and a sleep advances the simulated clock that
 * tick_count() reads. Library lookup takes two steps: load_library() hands out a token for
 * kernel32, and proc_address() accepts that token alone and yields one function, which fetches the
 * board's firmware tables.
 */
#include "sim/exports/board_services.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <thread>

#include "contract/os_services.h"
#include "sim/board/board.h"

namespace sim::services {
namespace {

constexpr std::string_view kKernel32 = "kernel32.dll";
constexpr std::string_view kLibraryExtension = ".dll";
constexpr std::string_view kFirmwareTableFunction = "GetSystemFirmwareTable";

// What load_library hands out for kernel32: the address of this object.
char kernel32_module;

// Module names are compared without regard to case, and a name without an
// extension means a ".dll".
bool names_kernel32(std::string_view name) {
  std::string file(name);
  if (file.find('.') == std::string::npos) file += kLibraryExtension;
  // "KERNEL32" becomes "KERNEL32.dll" and matches; a name with a folder in front does not, as the
  // whole string is compared.
  return std::equal(file.begin(), file.end(), kKernel32.begin(), kKernel32.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::uint32_t TAVRIN_STDCALL fetch_firmware_table(std::uint32_t provider, std::uint32_t table_id,
                                                  void *buffer, std::uint32_t size) {
  return board().firmware_table_service().fetch(provider, table_id, buffer, size);
}

}  // namespace

void debug_output(const char *text) {
  Board &current = board();
  BoardLock lock(current.mutex());
  if (!text) {
    current.log().add(Fault{"OutputDebugStringA without a string"});
    return;
  }
  current.debug().write(text);
  current.log().add(DebugLine{text});
}

void sleep(std::uint32_t milliseconds) {
  Board &current = board();
  Board::SleepObserver observer;
  {
    BoardLock lock(current.mutex());
    current.log().add(SleepCall{milliseconds});
    current.clock().advance(milliseconds);
    // Copied under the lock and called after this scope ends, so the observer does not run inside
    // it.
    observer = current.sleep_observer();
  }
  if (observer) observer(milliseconds);
  if (milliseconds == 0) std::this_thread::yield();
}

std::uint32_t tick_count() { return board().clock().read_tick_count(); }

void *load_library(const char *name) { return name && names_kernel32(name) ? &kernel32_module : nullptr; }

void *proc_address(void *module, const char *name) {
  if (module != &kernel32_module || !name || name != kFirmwareTableFunction) return nullptr;
  // Without the service the lookup fails as for an unknown name, so the caller can tell before any
  // fetch.
  if (!board().firmware_table_service().has_service()) return nullptr;
  GET_SYSTEM_FIRMWARE_TABLE_FN function = &fetch_firmware_table;
  return reinterpret_cast<void *>(function);
}

}  // namespace sim::services
