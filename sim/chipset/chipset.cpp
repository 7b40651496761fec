/*
 * Fills the PCI configuration window and the strap pads from the settings, then maps both devices
 * into the board's memory. The settings are checked first, so a rejected one throws before
 * anything is mapped.
 */
#include "sim/chipset/chipset.h"

#include <stdexcept>

namespace sim {
namespace {

constexpr std::uint32_t kHostBridgeClass = 0x06000000;  // bridge, host
constexpr std::uint32_t kDisplayClass = 0x03000000;     // display, VGA compatible
constexpr std::uint32_t kSmbusClass = 0x0C050000;       // serial bus, SMBus
constexpr std::uint16_t kSmbusBaseAlignment = 0x20;

void bring_up_pci(PciConfigWindow &pci, const ChipsetSettings &settings) {
  const auto identify = [&pci](PciFunction function, std::uint32_t class_code) {
    pci.add_function(function);
    pci.set_register(function, kVendorIdRegister, 2, kChipsetVendor);
    // The dword also covers the revision in byte 0, which becomes 0.
    pci.set_register(function, kClassCodeRegister, 4, class_code);
  };
  identify(kHostBridge, kHostBridgeClass);
  pci.set_register(kHostBridge, kGraphicsControlRegister, 4,
                   settings.integrated_graphics ? 0 : kGraphicsDisabled);
  // Reads 0x11 with integrated graphics and 0x01 without.
  pci.set_register(kHostBridge, kDeviceEnableRegister, 4,
                   kHostBridgeEnabled | (settings.integrated_graphics ? kGraphicsDeviceEnabled : 0));
  if (settings.integrated_graphics) {
    identify(kIntegratedGraphics, kDisplayClass);
    // Must follow identify, which has just written the chipset's own vendor here.
    pci.set_register(kIntegratedGraphics, kVendorIdRegister, 2, settings.graphics_vendor);
  }
  identify(kSmbusController, kSmbusClass);
  // The 32-byte alignment keeps bit 0 of the base free for the indicator: 0xEFA0 reads as 0xEFA1.
  pci.set_register(kSmbusController, kSmbusBaseRegister, 4, settings.smbus_base | kIoSpaceIndicator);
}

// The code's highest bit goes to the first strap pad.
void set_straps(GpioPads &pads, std::uint8_t code) {
  for (std::size_t i = 0; i < kStrapPads.size(); ++i) {
    // With three pads the first takes bit 2 and the last bit 0, so code 1 sets the levels low,
    // low, high.
    const auto bit = static_cast<unsigned>(kStrapPads.size() - 1 - i);
    pads.set_external_level(kStrapPads[i], (code >> bit & 1) != 0);
  }
}

}  // namespace

Chipset::Chipset(BoardMutex &mutex, Memory &memory, const ChipsetSettings &settings)
    : pci_(std::make_shared<PciConfigWindow>(mutex)), gpio_pads_(std::make_shared<GpioPads>(mutex)) {
  if (settings.strap_code > kHighestStrapCode) throw std::invalid_argument("strap codes go from 0 to 7");
  if (settings.smbus_base % kSmbusBaseAlignment != 0)
    throw std::invalid_argument("the SMBus base is 32-byte aligned");
  bring_up_pci(*pci_, settings);
  set_straps(*gpio_pads_, settings.strap_code);
  memory.add_mmio(kPciConfigWindow.base, kPciConfigWindow.size, pci_);
  memory.add_mmio(kSidebandWindow.base, kSidebandWindow.size, gpio_pads_);
}

}  // namespace sim
