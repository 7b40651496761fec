/*
 * Gives the driver's port calls typed widths, passing the access size in bytes with each call.
 */
#include "items/platform/port_io.h"

#include "contract/driver.h"

namespace {
constexpr std::uint8_t kByteAccess = 1;
constexpr std::uint8_t kDwordAccess = 4;
}  // namespace

std::uint8_t ReadPortByte(std::uint16_t port) {
  // The driver call fills a 32-bit variable even for a byte access, so the result is narrowed
  // afterwards.
  std::uint32_t value = 0;
  GetPortVal(port, &value, kByteAccess);
  return static_cast<std::uint8_t>(value);
}

std::uint32_t ReadPortDword(std::uint16_t port) {
  std::uint32_t value = 0;
  GetPortVal(port, &value, kDwordAccess);
  return value;
}

void WritePortByte(std::uint16_t port, std::uint8_t value) { SetPortVal(port, value, kByteAccess); }
