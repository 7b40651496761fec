// The fan headers' drive mode: the read-only PWM-DC items, which derive it
// from the fan setup variables, and the low-speed switches, which program it
// through the Super I/O chip and read it back from a PCH pad.
#pragma once

#include <atomic>
#include <cstdint>

#include "items/core/item.h"

// Fan ids of the fan setup variables: CPU 0, SYS 1, AUX1 3.
constexpr ITEM_ID kCpuFanPwmDcId = 0x04060018;
constexpr ITEM_ID kSysFanPwmDcId = 0x04070078;
constexpr ITEM_ID kAux1FanPwmDcId = 0x04070068;
constexpr ITEM_ID kSysFanLowSpeedSwitchId = 0x040D007D;
constexpr ITEM_ID kAux1FanLowSpeedSwitchId = 0x040D006D;

// The fan's mode (1 or 2) from its detected mode and its control byte; a
// width of 0 leaves that byte 0. The caller holds the ACPI global lock.
std::uint8_t GetFanModeFromNVRAM(std::uint32_t featuresOffset, std::uint32_t featuresWidth,
                                 std::uint32_t setupOffset, std::uint32_t setupWidth);

class C_FAN_PWM_DC_ITEM : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void GetItem(ITEM_STATUS *status) override;
};

// Writes take two bytes from the host buffer: Switch (1 sets the header's
// low-speed bit, 0 clears it) and Mode (with Switch 0: 1 PWM, 0 DC). A read
// answers the drive mode from the read-back pin, STS_NOT_SUPPORT when that
// pin cannot be read.
class C_FAN_LOW_SPEED_SWITCH : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

 private:
  // The last bytes written; kept, never read back.
  std::atomic<std::uint8_t> switch_{0};
  std::atomic<std::uint8_t> mode_{0};
};
