// The register files of the Super I/O chip's configuration space. Registers
// 0x00..0x2F are the chip's global registers, the same whichever logical
// device is selected (0x07 is the device select itself, 0x20 and 0x21 the
// read-only chip identification); registers 0x30..0xFF belong to the
// selected logical device. The chip carries logical devices 0x07, 0x08,
// 0x09, 0x0D and 0x0F; the registers of any other device read 0xFF and
// ignore writes.
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace sim {

constexpr std::uint8_t kSioDeviceSelectRegister = 0x07;
constexpr std::uint8_t kSioChipIdHighRegister = 0x20;
constexpr std::uint8_t kSioChipIdLowRegister = 0x21;
constexpr std::uint8_t kSioFirstDeviceRegister = 0x30;
constexpr std::uint8_t kSioActivateRegister = 0x30;
constexpr std::uint8_t kSioChipIdHigh = 0xC9;
constexpr std::uint8_t kSioChipIdLow = 0x11;
// The logical devices that have registers of their own.
constexpr std::array<std::uint8_t, 5> kSioDevices{0x07, 0x08, 0x09, 0x0D, 0x0F};

class SioRegisters {
 public:
  // The chip's registers as they are at power-on.
  SioRegisters();

  // `device` is the logical device whose registers 0x30..0xFF are meant.
  std::uint8_t read(std::uint8_t device, std::uint8_t reg) const;
  void write(std::uint8_t device, std::uint8_t reg, std::uint8_t value);

 private:
  using DeviceFile = std::array<std::uint8_t, 256>;

  std::array<std::uint8_t, kSioFirstDeviceRegister> global_{};
  std::map<std::uint8_t, DeviceFile> devices_;
};

}  // namespace sim
