/*
 * Answers memory-mapped accesses to PCI configuration space from a map holding one byte array for
 * each function added. An access is cut at space boundaries, and each piece goes to the array it
 * falls in; where there is none, a read gives 0xFF and a write is dropped. The register calls
 * reach the same arrays by function and register number, so both routes see one state, under the
 * board mutex.
 */
#include "sim/chipset/pci_window.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::uint8_t kAbsentByte = 0xFF;

// Bus 0, device 31, function 3 gives 0xF8000 | 0x3000 = 0xFB000. The fields are not masked, so a
// device above 31 or a function above 7 would run into the field above it.
std::uint64_t space_offset_of(PciFunction function) {
  return std::uint64_t{function.bus} << kPciBusShift | std::uint64_t{function.device} << kPciDeviceShift |
         std::uint64_t{function.function} << kPciFunctionShift;
}

// Calls visit(space offset, first byte in the space, bytes in the space,
// bytes done before) for each configuration space the range touches.
template <typename Visit>
void for_each_space(std::uint64_t offset, std::size_t length, Visit visit) {
  // Four bytes at offset 0xFFE make two visits: (0, 0xFFE, 2, 0), then (0x1000, 0, 2, 2). An empty
  // range makes none.
  std::size_t done = 0;
  while (done < length) {
    const std::uint64_t at = offset + done;
    const std::size_t in_space = at % kPciConfigSpaceSize;
    const std::size_t count = std::min(length - done, kPciConfigSpaceSize - in_space);
    visit(at - in_space, in_space, count, done);
    done += count;
  }
}

}  // namespace

// Takes no lock: callers hold mutex_ already and keep it while they use the pointer.
const PciConfigWindow::ConfigSpace *PciConfigWindow::space_at(std::uint64_t space_offset) const {
  const auto space = spaces_.find(space_offset);
  return space == spaces_.end() ? nullptr : &space->second;
}

PciConfigWindow::ConfigSpace *PciConfigWindow::space_at(std::uint64_t space_offset) {
  const auto space = spaces_.find(space_offset);
  return space == spaces_.end() ? nullptr : &space->second;
}

void PciConfigWindow::read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  BoardLock lock(mutex_);
  for_each_space(offset, bytes.size(),
                 [&](std::uint64_t space_offset, std::size_t first, std::size_t count, std::size_t done) {
                   const std::span<std::uint8_t> out = bytes.subspan(done, count);
                   if (const ConfigSpace *space = space_at(space_offset)) {
                     std::copy_n(space->begin() + static_cast<std::ptrdiff_t>(first), count, out.begin());
                   } else {
                     std::fill(out.begin(), out.end(), kAbsentByte);
                   }
                 });
}

void PciConfigWindow::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  BoardLock lock(mutex_);
  for_each_space(offset, bytes.size(),
                 [&](std::uint64_t space_offset, std::size_t first, std::size_t count, std::size_t done) {
                   if (ConfigSpace *space = space_at(space_offset)) {
                     const std::span<const std::uint8_t> in = bytes.subspan(done, count);
                     std::copy(in.begin(), in.end(), space->begin() + static_cast<std::ptrdiff_t>(first));
                   }
                 });
}

void PciConfigWindow::add_function(PciFunction function) {
  BoardLock lock(mutex_);
  // Adding a function that is already present changes nothing, so its registers keep their values.
  spaces_.try_emplace(space_offset_of(function));
}

bool PciConfigWindow::present(PciFunction function) const {
  BoardLock lock(mutex_);
  return space_at(space_offset_of(function)) != nullptr;
}

std::uint32_t PciConfigWindow::register_value(PciFunction function, std::uint16_t reg,
                                              std::uint8_t width) const {
  BoardLock lock(mutex_);
  const ConfigSpace *space = space_at(space_offset_of(function));
  std::uint32_t value = 0;
  for (std::uint8_t i = 0; i < width; ++i) {
    // For a present function, at() throws std::out_of_range once reg + i reaches 0x1000; an absent
    // one is not range-checked.
    const std::uint8_t byte = space ? space->at(reg + i) : kAbsentByte;
    // Bytes 0x34, 0x12 give 0x1234. The width must not exceed 4, or the shift would pass the 32
    // bits of value.
    value |= std::uint32_t{byte} << (8 * i);
  }
  return value;
}

void PciConfigWindow::set_register(PciFunction function, std::uint16_t reg, std::uint8_t width,
                                   std::uint32_t value) {
  BoardLock lock(mutex_);
  ConfigSpace *space = space_at(space_offset_of(function));
  if (!space) return;
  for (std::uint8_t i = 0; i < width; ++i) space->at(reg + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace sim
