// The chipset as the firmware leaves it at start: the PCI configuration
// window with the host bridge, the integrated graphics and the SMBus
// controller; and the GPIO pads with the board-variant straps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "sim/base/board_mutex.h"
#include "sim/chipset/chipset_settings.h"
#include "sim/chipset/gpio_pads.h"
#include "sim/chipset/pci_window.h"
#include "sim/core/memory.h"

namespace sim {

constexpr PciFunction kHostBridge{0, 0, 0};
constexpr PciFunction kIntegratedGraphics{0, 2, 0};
constexpr PciFunction kSmbusController{0, 31, 4};

constexpr std::uint16_t kVendorIdRegister = 0x00;
constexpr std::uint16_t kClassCodeRegister = 0x08;  // revision in byte 0, class code above
constexpr std::uint16_t kSmbusBaseRegister = 0x20;
constexpr std::uint16_t kGraphicsControlRegister = 0x50;  // host bridge
constexpr std::uint16_t kDeviceEnableRegister = 0x54;     // host bridge

constexpr std::uint16_t kChipsetVendor = 0x8086;
constexpr std::uint32_t kGraphicsDisabled = 0x02;       // graphics control bit 1
constexpr std::uint32_t kHostBridgeEnabled = 0x01;      // device enable bit 0
constexpr std::uint32_t kGraphicsDeviceEnabled = 0x10;  // device enable bit 4
constexpr std::uint32_t kIoSpaceIndicator = 0x01;       // bit 0 of an I/O base register

// The strap pads, from the code's highest bit to its lowest.
constexpr std::array<GpioPadId, 3> kStrapPads{{{7, 0x13}, {7, 0x14}, {7, 0x15}}};

class Chipset {
 public:
  // A strap code above 7 or an SMBus base that is not 32-byte aligned
  // throws std::invalid_argument.
  Chipset(BoardMutex &mutex, Memory &memory, const ChipsetSettings &settings);

  PciConfigWindow &pci() { return *pci_; }
  GpioPads &gpio_pads() { return *gpio_pads_; }

 private:
  std::shared_ptr<PciConfigWindow> pci_;
  std::shared_ptr<GpioPads> gpio_pads_;
};

}  // namespace sim
