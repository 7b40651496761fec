/*
 * Keeps the configuration blocks of the pads and serves them as bytes of the sideband window.
 * Whatever changes a pad, be it a window write, a configuration or a new external level, ends in
 * settle, which recomputes the input level bit; reads can therefore copy the stored blocks as they
 * are. The groups are stored in the order of kGpioGroups, so one index serves both.
 */
#include "sim/chipset/gpio_pads.h"

#include <algorithm>
#include <cstring>

#include "sim/base/byte_words.h"

namespace sim {
namespace {

constexpr std::uint8_t kUnclaimedByte = 0xFF;

constexpr std::uint32_t kOutputLevel = 0x001;
constexpr std::uint32_t kInputLevel = 0x002;
constexpr std::uint32_t kOutputDisabled = 0x100;

// The configuration dword of a pad's block.
std::uint32_t config_of(const std::array<std::uint8_t, kPadBlockSize> &block) {
  return read_le<std::uint32_t>(block, 0);
}

void set_config(std::array<std::uint8_t, kPadBlockSize> &block, std::uint32_t config) {
  write_le(block, 0, config);
}

}  // namespace

GpioPads::GpioPads(BoardMutex &mutex) : mutex_(mutex) {
  for (const GpioGroupLayout &layout : kGpioGroups) {
    std::vector<Pad> &group = groups_.emplace_back(layout.pad_count);
    // Needs no settle: the output buffer is off and the external level low, which matches a clear
    // input bit.
    for (Pad &each : group) set_config(each.block, kPadInputMode);
  }
}

// Derives bit 1 from the other bits and the external level, overriding what software wrote there.
// With the external level high, 0x100 becomes 0x102, while 0x000 stays as it is because the pad
// drives its own low level.
void GpioPads::settle(Pad &pad) {
  std::uint32_t config = config_of(pad.block);
  const bool pin_high = (config & kOutputDisabled) == 0 ? (config & kOutputLevel) != 0 : pad.external_high;
  config = pin_high ? config | kInputLevel : config & ~kInputLevel;
  set_config(pad.block, config);
}

GpioPads::Pad *GpioPads::pad_at(std::uint64_t offset, std::size_t *in_block) {
  const std::uint64_t port = offset >> kSidebandPortShift;
  const std::uint64_t reg = offset & kSidebandOffsetMask;
  for (std::size_t g = 0; g < kGpioGroups.size(); ++g) {
    const GpioGroupLayout &layout = kGpioGroups[g];
    // Several groups share a port, so a port match alone does not decide. The register check also
    // keeps the unsigned subtraction below from wrapping.
    if (layout.port != port || reg < layout.first_pad_register) continue;
    const std::uint64_t number = (reg - layout.first_pad_register) / kPadBlockSize;
    // Past this group's last pad, a later group may still hold the register: 0x6E0894 gives number
    // 25 in group 0, which has 25 pads, and then pad 0, byte 4 in group 1.
    if (number >= layout.pad_count) continue;
    *in_block = (reg - layout.first_pad_register) % kPadBlockSize;
    return &groups_[g][number];
  }
  return nullptr;
}

// A mapping reads a whole page of the window: each group's blocks are
// copied where they overlap it, rather than every byte looked up.
void GpioPads::read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  BoardLock lock(mutex_);
  std::fill(bytes.begin(), bytes.end(), kUnclaimedByte);
  const std::uint64_t end = offset + bytes.size();
  for (std::size_t g = 0; g < kGpioGroups.size(); ++g) {
    const GpioGroupLayout &layout = kGpioGroups[g];
    const std::uint64_t first = std::uint64_t{layout.port} << kSidebandPortShift | layout.first_pad_register;
    const std::uint64_t last = first + std::uint64_t{layout.pad_count} * kPadBlockSize;
    const std::uint64_t stop = std::min(last, end);
    // Runs zero times for a group that the request does not overlap.
    for (std::uint64_t at = std::max(first, offset); at < stop;) {
      const Pad &pad = groups_[g][(at - first) / kPadBlockSize];
      const std::size_t in_block = (at - first) % kPadBlockSize;
      // The first and last blocks may be copied in part: a read starting at byte 4 of a block
      // takes at most 12 bytes from it.
      const std::size_t count = std::min<std::uint64_t>(kPadBlockSize - in_block, stop - at);
      std::memcpy(bytes.data() + (at - offset), pad.block.data() + in_block, count);
      at += count;
    }
  }
}

void GpioPads::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  BoardLock lock(mutex_);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::size_t in_block = 0;
    if (Pad *at = pad_at(offset + i, &in_block)) {
      at->block[in_block] = bytes[i];
      // Settling after each byte is enough for a wider write, since the last byte's pass sees the
      // complete dword.
      settle(*at);
    }
  }
}

void GpioPads::set_external_level(GpioPadId id, bool high) {
  BoardLock lock(mutex_);
  Pad &target = groups_.at(id.group).at(id.pad);
  target.external_high = high;
  // The new level shows in the input bit only while the pad's output buffer is disabled.
  settle(target);
}

void GpioPads::configure(GpioPadId id, std::uint32_t config) {
  BoardLock lock(mutex_);
  Pad &target = groups_.at(id.group).at(id.pad);
  set_config(target.block, config);
  settle(target);
}

std::uint32_t GpioPads::config(GpioPadId id) const {
  BoardLock lock(mutex_);
  return config_of(groups_.at(id.group).at(id.pad).block);
}

}  // namespace sim
