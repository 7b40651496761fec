/*
 * Reads and writes PCI configuration registers as ordinary physical memory. The accessors build an
 * address from bus, device, function and register, pass it to the physical access function of the
 * matching width and reduce the outcome to one of two status codes. The graphics queries at the
 * end use these accessors on fixed bus 0 devices and trace what they read.
 */
#include "items/platform/pci_config.h"

#include "items/core/trace.h"
#include "items/platform/physical_access.h"

namespace {

constexpr unsigned kBusShift = 20;
constexpr unsigned kDeviceShift = 15;
constexpr unsigned kFunctionShift = 12;

// Host bridge 0:0.0 graphics control and device enable; graphics device 0:2.0.
constexpr std::uint8_t kBus0 = 0;
constexpr std::uint8_t kFunction0 = 0;
constexpr std::uint8_t kHostBridgeDevice = 0;
constexpr std::uint16_t kGraphicsControlRegister = 0x50;
constexpr std::uint16_t kDeviceEnableRegister = 0x54;
constexpr std::uint32_t kGraphicsDisabled = 0x02;       // register 0x50 bit 1
constexpr std::uint32_t kGraphicsDeviceEnabled = 0x10;  // register 0x54 bit 4
constexpr std::uint8_t kGraphicsDevice = 2;
constexpr std::uint16_t kVendorIdRegister = 0;

// Keeps the two-value result promised to callers, whatever failure code the physical access
// reports.
std::uint32_t PciStatus(std::uint32_t physicalStatus) {
  return physicalStatus == kStatusSuccess ? kStatusSuccess : kStatusInvalidParameter;
}

}  // namespace

// Device 2, function 0, register 0 on bus 0 gives 0xC0000000 | 2 << 15 = 0xC0010000. The parts are
// joined without masking, so device must be below 32, function below 8 and reg below 0x1000, or
// they spill into the neighbouring field.
std::uint32_t PciConfigAddress(std::uint8_t bus, std::uint8_t device, std::uint8_t function,
                               std::uint16_t reg) {
  return kPciConfigWindow | std::uint32_t{bus} << kBusShift | std::uint32_t{device} << kDeviceShift |
         std::uint32_t{function} << kFunctionShift | reg;
}

// When the access fails, value is left as it was, which holds for the wider reads too.
std::uint32_t ReadPciConfig8(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t reg,
                             std::uint8_t *value) {
  return PciStatus(ReadPhysByte(PciConfigAddress(bus, device, function, reg), value));
}

std::uint32_t ReadPciConfig16(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t reg,
                              std::uint16_t *value) {
  return PciStatus(ReadPhysWord(PciConfigAddress(bus, device, function, reg), value));
}

// A function's registers fill exactly one 4 KB page, so a dword read at 0xFFE fails instead of
// running into the next function.
std::uint32_t ReadPciConfig32(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t reg,
                              std::uint32_t *value) {
  return PciStatus(ReadPhysDword(PciConfigAddress(bus, device, function, reg), value));
}

std::uint32_t WritePciConfig8(std::uint8_t bus, std::uint8_t device, std::uint8_t function, std::uint16_t reg,
                              std::uint8_t value) {
  return PciStatus(WritePhysByte(PciConfigAddress(bus, device, function, reg), value));
}

std::uint32_t WritePciConfig16(std::uint8_t bus, std::uint8_t device, std::uint8_t function,
                               std::uint16_t reg, std::uint16_t value) {
  return PciStatus(WritePhysWord(PciConfigAddress(bus, device, function, reg), value));
}

// The status tells that the bytes were stored in the window; the register is not read back to see
// whether the device took them.
std::uint32_t WritePciConfig32(std::uint8_t bus, std::uint8_t device, std::uint8_t function,
                               std::uint16_t reg, std::uint32_t value) {
  return PciStatus(WritePhysDword(PciConfigAddress(bus, device, function, reg), value));
}

// Both registers must agree: 0x50 with bit 1 clear and 0x54 with bit 4 set. The read statuses are
// dropped, but the values start at 0, so a failed read of 0x54 reports disabled. A register 0x50
// that reads as all ones also gives 0.
void IsIgdEnabled(std::uint8_t *enabled) {
  std::uint32_t graphicsControl = 0;
  std::uint32_t deviceEnable = 0;
  ReadPciConfig32(kBus0, kHostBridgeDevice, kFunction0, kGraphicsControlRegister, &graphicsControl);
  Trace("Reg50 = 0x%x.\n", graphicsControl);
  ReadPciConfig32(kBus0, kHostBridgeDevice, kFunction0, kDeviceEnableRegister, &deviceEnable);
  Trace("Reg54 = 0x%x.\n", deviceEnable);
  *enabled =
      (graphicsControl & kGraphicsDisabled) == 0 && (deviceEnable & kGraphicsDeviceEnabled) != 0 ? 1 : 0;
}

// The status is not passed on and a failed read leaves vendor alone, so the caller should give it
// a value first; the trace reads it either way.
void ReadIgdVendorId(std::uint16_t *vendor) {
  ReadPciConfig16(kBus0, kGraphicsDevice, kFunction0, kVendorIdRegister, vendor);
  Trace("IGD Present = 0x%x.\n", *vendor);
}
