#include "tools/options/value_ranges.h"

#include <array>

namespace tool {

namespace {

constexpr std::int32_t kHighestByte = 0xFF;
constexpr std::int32_t kHighestSwitch = 1;

// A run of ITEM_IDs whose values have no count in their descriptors.
struct UncountedItems {
  ITEM_ID first;
  ITEM_ID last;
  std::int32_t highest;
};

constexpr std::array<UncountedItems, 6> kUncountedItems{{
    // "GPU Temperature": the byte fed to the hardware monitor.
    {0x0406002C, 0x0406002C, kHighestByte},
    // "System Performance": the byte the library holds.
    {0x0B060001, 0x0B060001, kHighestByte},
    // SpeedStep to "PEG - ASPM", "Hot Plug 1" to "Hot Plug 6": a byte each
    // of the firmware's setup variables.
    {0x0B070060, 0x0B070069, kHighestByte},
    {0x0B070070, 0x0B070075, kHighestByte},
    // "Set Power Save C-state": on or off, as it reads back.
    {0x0B060055, 0x0B060055, kHighestSwitch},
    // "Watch Dog Timer": the timer's count register.
    {0x11060007, 0x11060007, kHighestByte},
}};

}  // namespace

std::optional<ValueRange> value_range(const ITEM_INFO &info) {
  if (info.count > 0) return ValueRange{0, info.count - 1};
  for (const UncountedItems &items : kUncountedItems) {
    if (info.id >= items.first && info.id <= items.last) return ValueRange{0, items.highest};
  }
  return std::nullopt;
}

}  // namespace tool
