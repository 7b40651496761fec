// The flash regions an update writes, in the order it writes them, and
// what the mode word and the flash's content decide about each.
#pragma once

#include <cstdint>

namespace flash {

enum class WriteCondition {
  kNotPartial,
  kNotPartialOrClearNv,
  kNotPartialOrNoPreserve,
};

// A piece written with its own POST code.
struct RegionPart {
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t post_code;
};

struct FlashRegion {
  RegionPart parts[2];
  unsigned part_count;
  WriteCondition condition;
  // Bytes from the first part's offset compared with the flash; 0: not compared.
  std::uint32_t compared_length;
  // Compared with the running firmware's top window instead of the flash window.
  bool against_top_window;
  std::int32_t blocks;
};

constexpr FlashRegion kFlashRegions[] = {
    {{{0xF00000, 0x100000, 0xF1}}, 1, WriteCondition::kNotPartial, 0x100000, true, 256},
    {{{0xD90000, 0x170000, 0xF2}}, 1, WriteCondition::kNotPartial, 0x120000, false, 368},
    {{{0xCD0000, 0xC0000, 0xF3}}, 1, WriteCondition::kNotPartial, 0xC0000, false, 192},
    {{{0x590000, 0x100000, 0xF4}}, 1, WriteCondition::kNotPartial, 0x100000, false, 256},
    {{{0xCC0000, 0x10000, 0xF5}}, 1, WriteCondition::kNotPartial, 0x10000, false, 16},
    {{{0x530000, 0x30000, 0xF6}, {0x500000, 0x30000, 0xF7}},
     2,
     WriteCondition::kNotPartialOrClearNv,
     0,
     false,
     96},
    {{{0x690000, 0x40000, 0xF9}}, 1, WriteCondition::kNotPartialOrNoPreserve, 0x40000, false, 64},
    {{{0x6D0000, 0x5F0000, 0xF8}}, 1, WriteCondition::kNotPartial, 0x5F0000, false, 1520},
};

// The setup region, which holds the board-specific block.
constexpr std::uint32_t kSetupRegionOffset = 0x690000;
constexpr std::uint32_t kSetupRegionSize = 0x40000;

// The 64 KB block holding the record store, and the store itself.
constexpr std::uint32_t kStoreBlockOffset = 0x560000;
constexpr std::uint32_t kStoreBlockSize = 0x10000;
constexpr std::uint8_t kStoreBlockPostCode = 0xFA;
constexpr std::uint32_t kRecordStoreOffset = 0x564000;
constexpr std::uint32_t kRecordStoreSize = 0x4000;
constexpr std::uint8_t kRecordStorePostCode = 0xFE;

// Erased before the regions in an update that is not partial.
constexpr RegionPart kEarlyErase[] = {{0x500000, 0x30000, 0}, {0x530000, 0x30000, 0}};

}  // namespace flash
