#include "items/groups/fan_mode_items.h"

#include "items/core/trace.h"
#include "items/groups/fan_control_table.h"
#include "items/platform/firmware_variables.h"
#include "items/platform/global_lock.h"
#include "items/platform/gpio_pads.h"
#include "items/platform/super_io.h"
#include "items/platform/super_io_registers.h"
#include "items/settings/variable_item.h"

namespace {

constexpr char16_t kFanFeaturesName[] = u"ZoviFanSetupFeatures";

// Control bytes of the fan setup variable.
constexpr std::uint8_t kControlFollowDetected = 0;
constexpr std::uint8_t kControlMode1 = 1;
constexpr std::uint8_t kDetectedMode1 = 1;
constexpr std::uint8_t kMode1 = 1;
constexpr std::uint8_t kMode2 = 2;

// Where each PWM-DC item finds its fan's bytes, and how far its value sits
// below the mode (the CPU item reports 0 or 1).
struct PwmDcFan {
  ITEM_ID id;
  std::uint32_t featuresOffset;
  std::uint32_t setupOffset;
  std::int32_t below;
};

constexpr std::uint32_t kFanByteWidth = 1;
// The two variables are indexed differently: the features byte by fan id (AUX1 is 3), the setup
// byte by 24-byte block (AUX1 is the third, at 48).
constexpr PwmDcFan kPwmDcFans[] = {
    {kCpuFanPwmDcId, 0, 0, 1},
    {kSysFanPwmDcId, 1, 24, 0},
    {kAux1FanPwmDcId, 3, 48, 0},
};

struct LowSpeedSwitch {
  ITEM_ID id;
  std::uint8_t fanNo;
  std::uint8_t mask;  // the header's bit in the low-speed register
};

constexpr LowSpeedSwitch kLowSpeedSwitches[] = {
    {kSysFanLowSpeedSwitchId, 1, kSioSysFanLowSpeed},
    {kAux1FanLowSpeedSwitchId, 3, kSioAux1FanLowSpeed},
};

// The bytes a switch write takes from the host buffer, and what it reports in data_size.
constexpr std::uint32_t kSwitchBytes = 2;
constexpr std::uint32_t kSwitchDataSize = 18;
constexpr std::uint8_t kSwitchOn = 1;
constexpr std::uint8_t kSwitchOff = 0;
constexpr std::uint8_t kModeDc = 0;
constexpr std::uint8_t kModePwm = 1;
constexpr std::uint8_t kPinOutput = 0;
constexpr std::uint8_t kPinInput = 1;
constexpr std::uint8_t kLevelLow = 0;
constexpr std::uint8_t kLevelHigh = 1;

const LowSpeedSwitch *FindLowSpeedSwitch(ITEM_ID id) {
  for (const LowSpeedSwitch &item : kLowSpeedSwitches) {
    if (item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

// The header record of a switch: one with control, the switch's fan number
// and a switch on it; null when there is none.
const FAN_CONTROL_DESC *FindSwitchRecord(const LowSpeedSwitch *item) {
  if (item == nullptr) {
    return nullptr;
  }
  for (const FAN_CONTROL_DESC &record : FanControlTable) {
    // The first controlled record with this fan number decides, even if it has no switch. Fan 3,
    // for example, finds the row with bank 8.
    if (record.Bank != kFanWithoutControl && record.FanNo == item->fanNo) {
      return record.SwitchPresent != 0 ? &record : nullptr;
    }
  }
  return nullptr;
}

// A width of 0 skips the variable access altogether; otherwise only the low byte of the result is
// kept.
std::uint8_t ReadFanByte(const char16_t *name, std::uint32_t offset, std::uint32_t width) {
  return width == 0 ? 0 : static_cast<std::uint8_t>(GetFirmwareVariable(name, kSetupGuid, offset, width));
}

// A nonzero control byte overrides detection. Control 0 with detected 1 gives 1, control 0 with
// any other detected value gives 2, and control 2 gives 2 whatever was detected.
std::uint8_t ModeOf(std::uint8_t detect, std::uint8_t control) {
  if (control == kControlFollowDetected) {
    return detect == kDetectedMode1 ? kMode1 : kMode2;
  }
  return control == kControlMode1 ? kMode1 : kMode2;
}

// The AUX1 header's pin also carries another function; its switch gives the pin to the fan.
void ReleaseAux1PinSelect(ITEM_ID id) {
  if (id == kAux1FanLowSpeedSwitchId) {
    ClearSioRegBits(kSioDevice0D, kSioPinSelectRegister, kSioAux1FanPinSelect);
  }
}

// DC drives both pins low as outputs. PWM drives the mode pin high and turns the switch pin into
// an input, so the chip no longer drives it. Any other mode leaves the pins as they are.
void DriveModePins(const FAN_CONTROL_DESC &record, std::uint8_t mode) {
  if (record.ModeGpio.Kind != kFanPinSuperIo) {
    return;
  }
  if (mode == kModeDc) {
    Trace("DC Mode\n");
    OemLib::ConfigSioGpio(record.ModeGpio.Pin, kPinOutput, kLevelLow);
    OemLib::ConfigSioGpio(record.SwitchGpio.Pin, kPinOutput, kLevelLow);
  } else if (mode == kModePwm) {
    Trace("PWM MODE\n");
    OemLib::ConfigSioGpio(record.ModeGpio.Pin, kPinOutput, kLevelHigh);
    OemLib::ConfigSioGpio(record.SwitchGpio.Pin, kPinInput, kLevelLow);
  }
}

// Programs the switch under the global lock; false when the header has no bank.
bool ProgramSwitch(const LowSpeedSwitch &item, const FAN_CONTROL_DESC &record, std::uint8_t on,
                   std::uint8_t mode) {
  if (record.SwitchGpio.Kind != kFanPinSuperIo) {
    return true;
  }
  if (on == kSwitchOn) {
    if (record.Bank == kFanWithoutBank) {
      return false;
    }
    SetSioRegBits(kSioDevice0D, kSioLowSpeedRegister, item.mask);
    ReleaseAux1PinSelect(item.id);
  } else if (on == kSwitchOff) {
    ClearSioRegBits(kSioDevice0D, kSioLowSpeedRegister, item.mask);
    ReleaseAux1PinSelect(item.id);
    DriveModePins(record, mode);
  }
  return true;
}

}  // namespace

std::uint8_t GetFanModeFromNVRAM(std::uint32_t featuresOffset, std::uint32_t featuresWidth,
                                 std::uint32_t setupOffset, std::uint32_t setupWidth) {
  const std::uint8_t detect = ReadFanByte(kFanFeaturesName, featuresOffset, featuresWidth);
  const std::uint8_t control = ReadFanByte(kFanSetupName, setupOffset, setupWidth);
  Trace("Group04 GetFanModeFromNVRAM DetectMode = %x, Control = %x\n", detect, control);
  return ModeOf(detect, control);
}

// An id without a table row reports 2. For the CPU fan, control 0 and detected 1 give mode 1,
// reported as 1 - 1 = 0; the same bytes for SYS report 1. If the lock can't be taken, status stays
// as the caller passed it.
void C_FAN_PWM_DC_ITEM::GetItem(ITEM_STATUS *status) {
  Trace("Group04 Auto detect - GetItem 0x%x.\n", info_.id);
  if (AcquireGlobalLock(kGlobalLockTries) == 0) {
    return;
  }
  std::int32_t value = kMode2;
  std::int32_t below = 0;
  for (const PwmDcFan &fan : kPwmDcFans) {
    if (fan.id == info_.id) {
      value = GetFanModeFromNVRAM(fan.featuresOffset, kFanByteWidth, fan.setupOffset, kFanByteWidth);
      below = fan.below;
    }
  }
  ReleaseGlobalLock();
  status->value = value - below;
  status->status = STS_SUCCESS;
}

void C_FAN_LOW_SPEED_SWITCH::GetItem(ITEM_STATUS *status) {
  Trace("Group04 EQ mode - GetItem 0x%x, ", info_.id);
  const FAN_CONTROL_DESC *record = FindSwitchRecord(FindLowSpeedSwitch(info_.id));
  if (record == nullptr) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  const FAN_READBACK_GPIO &readback = record->ReadbackGpio;
  if (readback.Kind == kFanPinNone) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  if (readback.Kind == kFanPinSuperIo) {
    const SioGpioGroupRegs regs = GetSioGpioGroupRegs(readback.Pin / kSioPinsPerGroup);
    status->value = (ReadSioReg(regs.ldn, regs.dataReg) >> (readback.Pin % kSioPinsPerGroup)) & 1;
  } else if (readback.Kind == kFanPinPchPad) {
    std::uint32_t level = 0;
    if (!ReadGpioPadLevel(readback.Pad, &level)) {
      status->status = STS_NOT_SUPPORT;
      return;
    }
    status->value = static_cast<std::int32_t>(level);
  }
  Trace("Mode %d (PWM=1, DC=0).\n", status->value);
  status->status = STS_SUCCESS;
}

void C_FAN_LOW_SPEED_SWITCH::SetItem(ITEM_STATUS *status) {
  // The size has to be tested before the next line overwrites data_size with the reported 18,
  // which would let a shorter buffer pass.
  const bool bytesGiven = status->data != nullptr && status->data_size >= kSwitchBytes;
  status->data_size = kSwitchDataSize;
  Trace("Group04 EQ mode - SetItem 0x%x.\n", info_.id);
  const LowSpeedSwitch *item = FindLowSpeedSwitch(info_.id);
  const FAN_CONTROL_DESC *record = FindSwitchRecord(item);
  if (record == nullptr || !bytesGiven) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  const auto *bytes = reinterpret_cast<const std::uint8_t *>(status->data);
  const std::uint8_t on = bytes[0];
  const std::uint8_t mode = bytes[1];
  // Relaxed order is enough because no other data is published through these two bytes. They are
  // stored before the lock is requested, so they record the request even when the lock isn't
  // obtained.
  switch_.store(on, std::memory_order_relaxed);
  mode_.store(mode, std::memory_order_relaxed);
  if (AcquireGlobalLock(kGlobalLockTries) == 0) {
    return;
  }
  // Dereferencing item is valid here: FindSwitchRecord returns null for a null item, and a null
  // record has already returned above.
  const bool programmed = ProgramSwitch(*item, *record, on, mode);
  ReleaseGlobalLock();
  status->status = programmed ? STS_SUCCESS : STS_NOT_SUPPORT;
}
