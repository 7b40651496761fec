// What the chipset is built from: the integrated graphics, the board-variant
// straps and the SMBus controller's I/O base.
#pragma once

#include <cstdint>

namespace sim {

// The codes on the board-variant strap pads that the firmware's board
// entries know; codes 2 to 7 name no variant.
constexpr std::uint8_t kVariant0StrapCode = 0;
constexpr std::uint8_t kVariant1StrapCode = 1;
constexpr std::uint8_t kHighestStrapCode = 7;

constexpr std::uint16_t kSmbusBaseAsShipped = 0xEFA0;
constexpr std::uint16_t kIntelGraphicsVendor = 0x8086;

struct ChipsetSettings {
  bool integrated_graphics{};
  std::uint16_t graphics_vendor{};
  std::uint8_t strap_code{};
  std::uint16_t smbus_base{};
};

}  // namespace sim
