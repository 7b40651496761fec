// The PCH's GPIO pads behind the sideband window: port identifier << 16 |
// register offset from the window's base. Each of the 20 pad groups lives
// at a port, its pads' 16-byte configuration blocks following one another
// from the group's first pad register. The first dword of a block holds:
//   bit 0  output level
//   bit 1  input level (read-only: the level on the pin)
//   bit 8  output buffer disabled
//   bit 9  input buffer disabled
// The pin carries the pad's own output level while its output buffer is
// enabled, and the level the board puts on it otherwise. The rest of a
// block is plain storage; sideband bytes outside every block read as all
// ones and ignore writes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/base/board_mutex.h"
#include "sim/core/memory.h"

namespace sim {

constexpr PhysicalRange kSidebandWindow{0xE0000000, 0x01000000};
// An address in the window: the sideband port above this shift, the
// register offset below it.
constexpr unsigned kSidebandPortShift = 16;
constexpr std::uint64_t kSidebandOffsetMask = (std::uint64_t{1} << kSidebandPortShift) - 1;
constexpr std::size_t kPadBlockSize = 16;

// A pad's configuration after reset: input, output buffer disabled.
constexpr std::uint32_t kPadInputMode = 0x0100;

struct GpioGroupLayout {
  std::uint8_t port;
  std::uint16_t first_pad_register;
  std::uint8_t pad_count;
};

constexpr std::array<GpioGroupLayout, 20> kGpioGroups{{
    {0x6E, 0x700, 25}, {0x6E, 0x890, 23}, {0x6E, 0xA00, 12}, {0x6E, 0xAC0, 27}, {0x6E, 0xC70, 8},
    {0x6D, 0x700, 24}, {0x6D, 0x880, 8},  {0x6D, 0x900, 24}, {0x6C, 0x700, 17}, {0x6B, 0x700, 9},
    {0x6B, 0x790, 16}, {0x6B, 0x890, 24}, {0x6B, 0xA10, 84}, {0x6A, 0x700, 8},  {0x6A, 0x780, 23},
    {0x6A, 0x8F0, 15}, {0x6A, 0x9E0, 24}, {0x69, 0x700, 25}, {0x69, 0x890, 9},  {0x69, 0x920, 14},
}};

struct GpioPadId {
  std::uint8_t group = 0;
  std::uint8_t pad = 0;
};

class GpioPads : public MmioDevice {
 public:
  explicit GpioPads(BoardMutex &mutex);

  void read(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  void write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

  // The board's side of a pad, and what its configuration dword reads;
  // a pad the groups do not have throws std::out_of_range.
  void set_external_level(GpioPadId id, bool high);
  // Writes the configuration dword as software would.
  void configure(GpioPadId id, std::uint32_t config);
  std::uint32_t config(GpioPadId id) const;

 private:
  struct Pad {
    std::array<std::uint8_t, kPadBlockSize> block{};
    bool external_high = false;
  };

  // The pad whose block holds the sideband byte, and the byte's place in
  // the block; null when no block holds it.
  Pad *pad_at(std::uint64_t offset, std::size_t *in_block);
  static void settle(Pad &pad);

  BoardMutex &mutex_;
  std::vector<std::vector<Pad>> groups_;
};

}  // namespace sim
