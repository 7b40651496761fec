// The Super I/O chip's register map: its configuration ports and keys, the
// logical devices the library uses with their registers and bits, the GPIO
// groups, and the hardware monitor's ports and bank registers.
#pragma once

#include <cstdint>

// Configuration space: entered by writing the entry key twice to the index
// port, left with the exit key; a register is selected through the index
// port and read or written through the data port.
constexpr std::uint16_t kSioConfigIndexPort = 0x2E;
constexpr std::uint16_t kSioConfigDataPort = 0x2F;
constexpr std::uint8_t kSioEntryKey = 0x87;
constexpr std::uint8_t kSioExitKey = 0xAA;

// Registers of every logical device: the device select register, and the
// activate register of the selected device.
constexpr std::uint8_t kSioDeviceSelectRegister = 0x07;
constexpr std::uint8_t kSioActivateRegister = 0x30;

// Logical device 0x07: GPIO groups 6 to 9, and the hardware monitor's write
// window, open for writes to the fan registers only while bit 4 of its
// register 0x28 is clear.
constexpr std::uint8_t kSioDevice07 = 0x07;
constexpr std::uint8_t kSioWriteWindowRegister = 0x28;
constexpr std::uint8_t kSioWriteWindowClosed = 0x10;

// Logical device 0x08: GPIO groups 0 and 1, and the watchdog timer, run by
// bit 4 of the activate register, its count in register 0xF9.
constexpr std::uint8_t kSioDevice08 = 0x08;
constexpr std::uint8_t kSioWatchdogActive = 0x10;
constexpr std::uint8_t kSioWatchdogCountRegister = 0xF9;

// Logical device 0x09: GPIO groups 2 to 5.
constexpr std::uint8_t kSioDevice09 = 0x09;

// Logical device 0x0D: the fan headers' low-speed switches in register
// 0xE1, one bit per header; the pin functions in register 0x2C, whose bit 3
// gives the AUX1 fan header's pin another function; and the watchdog's
// output route in bits 4..3 of register 0xF0, 01 letting it reset the board.
constexpr std::uint8_t kSioDevice0D = 0x0D;
constexpr std::uint8_t kSioLowSpeedRegister = 0xE1;
constexpr std::uint8_t kSioSysFanLowSpeed = 0x01;
constexpr std::uint8_t kSioAux1FanLowSpeed = 0x08;
constexpr std::uint8_t kSioPinSelectRegister = 0x2C;
constexpr std::uint8_t kSioAux1FanPinSelect = 0x08;
constexpr std::uint8_t kSioWatchdogOutputRegister = 0xF0;
constexpr std::uint8_t kSioWatchdogOutputMask = 0x18;
constexpr std::uint8_t kSioWatchdogOutputReset = 0x08;

// Logical device 0x0F: the GPIO mode registers, one bit per pin, clear for GPIO.
constexpr std::uint8_t kSioGpioModeDevice = 0x0F;

// The GPIO groups by number: the group's register of the GPIO mode device,
// its logical device, the bit it sets in that device's activate register,
// and that device's direction and data registers, one bit per pin.
struct SioGpioGroup {
  std::uint8_t modeReg;
  std::uint8_t ldn;
  std::uint8_t activateMask;
  std::uint8_t dirReg;  // a set bit makes the pin an input
  std::uint8_t dataReg;
};

constexpr SioGpioGroup SioGpioGroupTable[] = {
    {0xE9, kSioDevice08, 0x02, 0xE0, 0xE1}, {0xE0, kSioDevice08, 0x80, 0xF0, 0xF1},
    {0xE1, kSioDevice09, 0x01, 0xE0, 0xE1}, {0xE2, kSioDevice09, 0x02, 0xE4, 0xE5},
    {0xE3, kSioDevice09, 0x04, 0xF0, 0xF1}, {0xE4, kSioDevice09, 0x08, 0xF4, 0xF5},
    {0xE5, kSioDevice07, 0x01, 0xF4, 0xF5}, {0xE6, kSioDevice07, 0x02, 0xE0, 0xE1},
    {0xE7, kSioDevice07, 0x04, 0xE4, 0xE5}, {0xEA, kSioDevice07, 0x08, 0xE8, 0xE9},
};

// The hardware monitor: an index and a data port, its registers in banks
// chosen by bits 3..0 of the bank register.
constexpr std::uint16_t kHwmIndexPort = 0x295;
constexpr std::uint16_t kHwmDataPort = 0x296;
constexpr std::uint8_t kHwmBankRegister = 0x4E;
constexpr std::uint8_t kHwmBankMask = 0x0F;

// A fan's bank: its temperature source codes in bits 4..0 of three source
// registers, and bit 0 of the form register set for the multi-source form.
constexpr std::uint8_t kHwmFirstSourceRegister = 0x00;
constexpr std::uint8_t kHwmSecondSourceRegister = 0x1D;
constexpr std::uint8_t kHwmThirdSourceRegister = 0x1E;
constexpr std::uint8_t kHwmSourceFormRegister = 0x1F;
constexpr std::uint8_t kHwmSourceKeptBits = 0xE0;
constexpr std::uint8_t kHwmMultiSourceForm = 0x01;

// Bank 12 takes the GPU temperature in three registers.
constexpr std::uint8_t kHwmGpuTemperatureBank = 12;
constexpr std::uint8_t kHwmGpuTemperatureRegisters[] = {0x2F, 0x31, 0x35};
