// Where the board places its memory and its devices in the physical
// address space. The allocation pool, which a board file may move, lies
// apart from all of them; the flash ends at 4 GB, so a pool apart from it
// also lies below 4 GB, where the 32-bit driver's addresses reach.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sim/base/hex.h"

#include "sim/board/scenario.h"
#include "sim/chipset/gpio_pads.h"
#include "sim/chipset/pci_window.h"
#include "sim/cpu/graphics_ratio_registers.h"
#include "sim/devices/flash/flash_device.h"

namespace sim {

struct PlacedRange {
  std::string_view name;
  PhysicalRange range;
};

inline constexpr std::array kPlacedRanges{
    PlacedRange{"the first megabyte", kLowMemory},
    PlacedRange{"the PCI configuration window", kPciConfigWindow},
    PlacedRange{"the chipset's sideband window", kSidebandWindow},
    PlacedRange{"the graphics registers", kGraphicsRegisterPage},
    PlacedRange{"the flash", {kFlashBase, kFlashSize}},
};

// "0x20000000 to 0x20FFFFFF": the range's first and last byte.
inline std::string range_text(const PhysicalRange &range) {
  return hex(range.base) + " to " + hex(range.base + range.size - 1);
}

}  // namespace sim
