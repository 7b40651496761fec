// The board's supply voltages, set directly in hardware: the processor's
// core and graphics rails in the main voltage regulator on the SMBus, the
// auxiliary rails in the rail controller at 0x10, and the fixed rails that
// PCH pads switch between two levels. Every item reads the hardware; a
// write programs it when the host asks to apply, and the auxiliary and
// GPIO rails also keep the value + 1 in their settings word when the host
// asks to save, so that 0 stays free to mean no setting. A value that could
// not reach that word gives no status and is not applied either.
#pragma once

#include <cstdint>

#include "items/platform/gpio_pads.h"
#include "items/settings/variable_item.h"

constexpr ITEM_ID kCpuCoreVoltageId = 0x03020012;
constexpr ITEM_ID kCpuGraphicsVoltageId = 0x03020061;

struct RegulatorRail;

// A regulator rail: fixed VID or offset mode, chosen from its mode
// registers once, when the library loads, with the range that goes with it.
// The core item hides itself under voltage mode byte 0 or 3, the graphics
// item when the integrated graphics are not Intel's.
class VOLTAGE : public C_OCMR_ITEM {
 public:
  VOLTAGE(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset, std::uint8_t modeCmd1,
          std::uint8_t modeCmd2, std::uint8_t volCmd);

  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

 private:
  bool IsFixedMode(std::uint8_t address) const;
  void SetAt20(const RegulatorRail &rail, std::int32_t value);
  void SetAt21(const RegulatorRail &rail, std::int32_t value);

  std::uint8_t ModeCmd1;
  std::uint8_t ModeCmd2;
  std::uint8_t VolCmd;
  std::int32_t DefaultIndex;
  ITEM_ID ItemId;
  std::uint8_t ModeValue1 = 0;
  std::uint8_t ModeValue2 = 0;
};

// An auxiliary rail of the rail controller: its register holds the steps
// from the default index in sign and magnitude.
class C_MISC_VOLTAGE : public C_OCMR_ITEM {
 public:
  C_MISC_VOLTAGE(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset,
                 std::uint8_t smbAddress, std::uint8_t volCmd);

  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

 private:
  std::uint8_t SmbAddress;  // 8-bit form
  std::uint8_t VolCmd;
  std::int32_t DefaultIndex;
};

// A two-level rail: 1 while its pad drives high, 0 otherwise.
class C_GPIO_VOLTAGE : public C_OCMR_ITEM {
 public:
  C_GPIO_VOLTAGE(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset, GpioPad pad)
      : C_OCMR_ITEM(descriptor, width, offset), pad_(pad) {}

  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

 private:
  GpioPad pad_;
};
