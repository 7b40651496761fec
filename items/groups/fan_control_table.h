// The board's fan headers: the hardware-monitor bank that controls each, and
// the pins that select, switch and report its drive mode.
#pragma once

#include <cstdint>

#include "items/platform/gpio_pads.h"

// What kind of pin a table entry names.
constexpr std::uint8_t kFanPinPchPad = 0;
constexpr std::uint8_t kFanPinSuperIo = 2;
constexpr std::uint8_t kFanPinNone = 3;

// Bank 0 marks a header without control; 0xFF one whose bank is not reachable.
constexpr std::uint8_t kFanWithoutControl = 0;
constexpr std::uint8_t kFanWithoutBank = 0xFF;

struct FAN_GPIO {
  std::uint8_t Kind;
  std::uint8_t Pin;  // Super I/O pin number: group * 10 + bit
};

struct FAN_READBACK_GPIO {
  std::uint8_t Kind;
  GpioPad Pad;
  std::uint8_t Pin;
};

struct FAN_CONTROL_DESC {
  std::uint8_t Bank;
  std::uint8_t FanNo;
  FAN_GPIO ModeGpio;
  FAN_READBACK_GPIO ReadbackGpio;
  std::uint8_t SwitchPresent;
  FAN_GPIO SwitchGpio;
};

// By position: the CPU fan, chassis fan 1 (SYS) and chassis fan 2 (AUX1).
constexpr FAN_CONTROL_DESC FanControlTable[] = {
    {2, 0, {kFanPinPchPad, 0}, {kFanPinPchPad, 0x00000000, 0}, 0, {kFanPinPchPad, 0}},
    {1, 1, {kFanPinSuperIo, 50}, {kFanPinPchPad, 0x080B000D, 13}, 2, {kFanPinSuperIo, 52}},
    {8, 3, {kFanPinSuperIo, 26}, {kFanPinPchPad, 0x08070011, 17}, 2, {kFanPinSuperIo, 27}},
};

constexpr std::uint32_t kFanControlRecords = sizeof(FanControlTable) / sizeof(FanControlTable[0]);
