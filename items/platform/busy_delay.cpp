#include "items/platform/busy_delay.h"

#include "contract/os_services.h"

void DelayMilliseconds(std::uint32_t milliseconds) {
  const std::uint32_t start = GetTickCount();
  // Unsigned subtraction measures the time passed across a tick-count wrap.
  while (GetTickCount() - start <= milliseconds) {
  }
}
