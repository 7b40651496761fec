/*
 * Copies one, two or four bytes between a variable and physical memory through a short-lived
 * mapping of the page around the address. The public functions choose the width through their
 * argument type, and two templates do the work. Nothing is kept between calls.
 */
#include "items/platform/physical_access.h"

#include <cstring>

#include "common/physical_view.h"

namespace {

constexpr std::uint32_t kPageSize = 0x1000;
constexpr std::uint32_t kPageOffsetMask = kPageSize - 1;

template <typename Value>
std::uint32_t ReadPhys(std::uint32_t address, Value *value) {
  // Splits the address for a page-aligned mapping: 0xE06E08E0 becomes page 0xE06E0000 and offset
  // 0x8E0.
  const std::uint32_t offset = address & kPageOffsetMask;
  PhysicalView page(address - offset, kPageSize);
  // One page is mapped, so a dword at offset 0xFFE is refused. On this path value is not written.
  if (!page.mapped() || !page.holds(offset, sizeof(Value))) {
    return kStatusInvalidParameter;
  }
  std::memcpy(value, page.bytes() + offset, sizeof(Value));
  return kStatusSuccess;
}

template <typename Value>
std::uint32_t WritePhys(std::uint32_t address, Value value) {
  const std::uint32_t offset = address & kPageOffsetMask;
  PhysicalView page(address - offset, kPageSize);
  if (!page.mapped() || !page.holds(offset, sizeof(Value))) {
    return kStatusInvalidParameter;
  }
  // memcpy puts no alignment demand on the address.
  std::memcpy(page.bytes() + offset, &value, sizeof(Value));
  return kStatusSuccess;
}

}  // namespace

std::uint32_t ReadPhysByte(std::uint32_t address, std::uint8_t *value) { return ReadPhys(address, value); }
std::uint32_t ReadPhysWord(std::uint32_t address, std::uint16_t *value) { return ReadPhys(address, value); }
std::uint32_t ReadPhysDword(std::uint32_t address, std::uint32_t *value) { return ReadPhys(address, value); }
std::uint32_t WritePhysByte(std::uint32_t address, std::uint8_t value) { return WritePhys(address, value); }
std::uint32_t WritePhysWord(std::uint32_t address, std::uint16_t value) { return WritePhys(address, value); }
std::uint32_t WritePhysDword(std::uint32_t address, std::uint32_t value) { return WritePhys(address, value); }
