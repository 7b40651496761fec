#include "items/groups/regulator_items.h"

#include "items/core/byte_fields.h"
#include "items/core/trace.h"
#include "items/groups/graphics_flags.h"
#include "items/groups/internal_items.h"
#include "items/groups/item_slots.h"
#include "items/platform/board_variant_cache.h"
#include "items/platform/pci_config.h"
#include "items/platform/smbus.h"

namespace {

constexpr ITEM_ID kCoreVoltageId = 0x03020012;
constexpr ITEM_ID kGraphicsVoltageId = 0x03020061;

constexpr std::uint8_t kRegulatorAt20 = 0x20;

// Voltage mode bytes under which the core item is not offered.
constexpr std::int32_t kVoltageModeNone = 0;
constexpr std::int32_t kVoltageModeAdaptiveOnly = 3;

// Mode register bits at 0x20: the first register reports fixed VID mode
// in bit 6 and makes the extension registers count VID codes with bit 4;
// the second enables the extension with bit 5. At 0x21 the first register
// reads 1 in fixed mode.
constexpr std::uint8_t kFixedModeBit20 = 0x40;
constexpr std::uint8_t kExtensionIsVid20 = 0x10;
constexpr std::uint8_t kExtensionEnable20 = 0x20;
constexpr std::uint8_t kFixedModeValue21 = 0x01;
// VID control and status bit 0 at 0x21.
constexpr std::uint8_t kVidControlLatch21 = 0x01;
constexpr std::uint8_t kVidStatusClear21 = 0xFE;

// Fixed mode: index i stands for VID code 71 + i, 600 + 5i mV.
constexpr std::int32_t kLowestVid = 71;
constexpr std::int32_t kHighestVid = 0xFF;
constexpr ITEM_INFO kFixedRange{.default_value = 0, .minimum = 600, .step = 5, .count = 221};
// Offset mode: index i stands for an offset of 5 x (i - 127) mV.
constexpr std::int32_t kNoOffsetIndex = 127;
constexpr std::int32_t kOffsetSignBoundary = 0x80;
constexpr std::int32_t kNegativeOffsetBias = 129;
constexpr ITEM_INFO kOffsetRange{.default_value = 127, .minimum = 0xFFFD85, .step = 5, .count = 255};

constexpr std::uint32_t kMaximumExtensions = 4;

// The host's value is any 32 bits: the fixed mode's VID code is taken in 64
// bits, and the offset byte wraps as the byte does, rather than either
// overflowing.
std::int64_t VidCode(std::int32_t value, std::int32_t defaultIndex) {
  return std::int64_t{kLowestVid} + value - defaultIndex;
}
std::uint32_t OffsetByte(std::int32_t value) {
  return (static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(kNoOffsetIndex)) & kByteMask;
}

}  // namespace

// One rail's registers in both regulator maps.
struct RegulatorRail {
  ITEM_ID id;
  // At 0x20: the VID and offset registers, and the extension registers
  // that take the VID codes above 0xFF or the offset (the first one reads).
  std::uint8_t vid20;
  std::uint8_t offset20;
  std::uint8_t extensions20[kMaximumExtensions];
  std::uint32_t extensionCount20;
  // At 0x21.
  std::uint8_t offset21;
  std::uint8_t vidControl21;
  std::uint8_t vid21;
  std::uint8_t vidStatus21;
  const char *readTrace21;
};

namespace {

constexpr RegulatorRail kRails[] = {
    {kCoreVoltageId,
     0x14,
     0x07,
     {0x07, 0x08, 0x09, 0x0A},
     4,
     0x23,
     0x24,
     0x25,
     0x26,
     "VOLTAGE::GetItem dOutValue VCORE : 0x%x\n"},
    {kGraphicsVoltageId,
     0x32,
     0x2B,
     {0x2B, 0x2C},
     2,
     0x43,
     0x44,
     0x45,
     0x46,
     "VOLTAGE::GetItem VGT  : 0x%x\n"},
};

const RegulatorRail *RailOf(ITEM_ID id) {
  for (const RegulatorRail &rail : kRails) {
    if (rail.id == id) {
      return &rail;
    }
  }
  return nullptr;
}

bool SmbusFailed(std::uint32_t result) { return (result & kStatusFailureBit) != 0; }

std::uint8_t LowByte(std::uint32_t result) { return static_cast<std::uint8_t>(result & kByteMask); }

// R |= bits and R &= mask, by reading the register and writing it back.
void SetRegisterBits(std::uint8_t address, std::uint8_t reg, std::uint8_t bits) {
  SmbusWriteByte(address, reg, LowByte(SmbusReadByte(address, reg)) | bits);
}

void MaskRegister(std::uint8_t address, std::uint8_t reg, std::uint8_t mask) {
  SmbusWriteByte(address, reg, LowByte(SmbusReadByte(address, reg)) & mask);
}

void WriteEach(std::uint8_t address, const RegulatorRail &rail, std::uint32_t value) {
  for (std::uint32_t index = 0; index < rail.extensionCount20; ++index) {
    SmbusWriteByte(address, rail.extensions20[index], value);
  }
}

std::int32_t OffsetByteToIndex(std::int32_t offset) {
  if (offset < kOffsetSignBoundary) {
    return offset + kNoOffsetIndex;
  }
  return offset == kOffsetSignBoundary ? kNoOffsetIndex : offset - kNegativeOffsetBias;
}

}  // namespace

VOLTAGE::VOLTAGE(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset, std::uint8_t modeCmd1,
                 std::uint8_t modeCmd2, std::uint8_t volCmd)
    : C_OCMR_ITEM(descriptor, width, offset),
      ModeCmd1(modeCmd1),
      ModeCmd2(modeCmd2),
      VolCmd(volCmd),
      DefaultIndex(0),
      ItemId(GetId()) {
  if (ItemId == kCoreVoltageId) {
    const std::int32_t mode = InternalItemValue(kVoltageModeSlot);
    if (mode == kVoltageModeNone || mode == kVoltageModeAdaptiveOnly) {
      info_.flags |= ITEM_FLAG_HIDDEN;
    }
  }
  ModeValue1 = LowByte(SmbusReadByte(VoltageRegulatorAddress(), ModeCmd1));
  ModeValue2 = LowByte(SmbusReadByte(VoltageRegulatorAddress(), ModeCmd2));
  IsIgdEnabled(&IgdEnabled);
  std::uint16_t vendor = 0;
  ReadIgdVendorId(&vendor);
  if (vendor != kIntelVendorId && ItemId == kGraphicsVoltageId) {
    info_.flags |= ITEM_FLAG_HIDDEN;
    return;
  }
  RereadBoardVariant();
  const std::uint8_t address = VoltageRegulatorAddress();
  const bool fixed = IsFixedMode(address);
  const ITEM_INFO &range = fixed ? kFixedRange : kOffsetRange;
  info_.default_value = range.default_value;
  info_.minimum = range.minimum;
  info_.step = range.step;
  info_.count = range.count;
  const RegulatorRail *rail = RailOf(ItemId);
  if (rail != nullptr) {
    const bool at20 = address == kRegulatorAt20;
    VolCmd = fixed ? (at20 ? rail->vid20 : rail->vid21) : (at20 ? rail->offset20 : rail->offset21);
  }
  DefaultIndex = GetDefaultValue();
}

bool VOLTAGE::IsFixedMode(std::uint8_t address) const {
  return address == kRegulatorAt20 ? (ModeValue1 & kFixedModeBit20) != 0 : ModeValue1 == kFixedModeValue21;
}

void VOLTAGE::GetItem(ITEM_STATUS *status) {
  const std::uint8_t address = VoltageRegulatorAddress();
  const RegulatorRail *rail = RailOf(ItemId);
  if (rail == nullptr) {
    status->value = 0;
    status->status = STS_SUCCESS;
    return;
  }
  const std::uint32_t read = SmbusReadByte(address, VolCmd);
  if (SmbusFailed(read)) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  const std::int32_t idx = LowByte(read);
  std::int32_t value = 0;
  if (IsFixedMode(address)) {
    value = DefaultIndex + idx - kLowestVid;
    if (address == kRegulatorAt20 && (ModeValue2 & kExtensionEnable20) != 0) {
      const std::uint32_t extension = SmbusReadByte(address, rail->extensions20[0]);
      if (SmbusFailed(extension)) {
        status->status = STS_NOT_SUPPORT;
        return;
      }
      value += LowByte(extension);
    }
  } else {
    value = OffsetByteToIndex(idx);
  }
  if (address != kRegulatorAt20) {
    Trace(rail->readTrace21, value);
  }
  status->value = value;
  status->status = STS_SUCCESS;
}

void VOLTAGE::SetItem(ITEM_STATUS *status) {
  const RegulatorRail *rail = RailOf(ItemId);
  if ((status->request & ITEM_REQ_APPLY) != 0 && rail != nullptr) {
    if (VoltageRegulatorAddress() == kRegulatorAt20) {
      SetAt20(*rail, status->value);
    } else {
      SetAt21(*rail, status->value);
    }
  }
  status->status = STS_SUCCESS;
}

void VOLTAGE::SetAt20(const RegulatorRail &rail, std::int32_t value) {
  const std::uint8_t address = kRegulatorAt20;
  if (IsFixedMode(address)) {
    std::int64_t code = VidCode(value, DefaultIndex);
    SetRegisterBits(address, ModeCmd1, kExtensionIsVid20);
    MaskRegister(address, ModeCmd2, static_cast<std::uint8_t>(~kExtensionEnable20));
    if (code > kHighestVid) {
      WriteEach(address, rail, static_cast<std::uint32_t>(code - kHighestVid));
      SetRegisterBits(address, ModeCmd2, kExtensionEnable20);
      code = kHighestVid;
    }
    SmbusWriteByte(address, rail.vid20, static_cast<std::uint32_t>(code));
    return;
  }
  const std::uint32_t offset = OffsetByte(value);
  MaskRegister(address, ModeCmd1, static_cast<std::uint8_t>(~kExtensionIsVid20));
  SetRegisterBits(address, ModeCmd2, kExtensionEnable20);
  WriteEach(address, rail, offset);
}

// Both rails at 0x21 are written through the registers their reads use.
void VOLTAGE::SetAt21(const RegulatorRail &rail, std::int32_t value) {
  const std::uint8_t address = VoltageRegulatorAddress();
  if (IsFixedMode(address)) {
    const std::int64_t code = VidCode(value, DefaultIndex);
    SmbusWriteByte(address, rail.vid21, static_cast<std::uint32_t>(code > kHighestVid ? kHighestVid : code));
    MaskRegister(address, rail.vidStatus21, kVidStatusClear21);
    const std::uint8_t control = LowByte(SmbusReadByte(address, rail.vidControl21));
    SmbusWriteByte(address, rail.vidControl21,
                   static_cast<std::uint8_t>((control & ~kVidControlLatch21) | kVidControlLatch21));
    Trace("VOLTAGE::SetItem nVolIndex\n");
    return;
  }
  const std::uint32_t offset = OffsetByte(value);
  Trace("VOLTAGE::SetItem Offset nVolIndex  : 0x%x VCORE_MODE_CMD1  : 0x%x VCORE_CMD1  : 0x%x\n", offset,
        rail.vidControl21, rail.offset20);
  SmbusWriteByte(address, rail.vidControl21, 0);
  SmbusWriteByte(address, rail.offset21, offset);
  Trace("VOLTAGE::SetItem Offset nVolIndex  : 0x%x\n", offset);
}

C_MISC_VOLTAGE::C_MISC_VOLTAGE(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset,
                               std::uint8_t smbAddress, std::uint8_t volCmd)
    : C_OCMR_ITEM(descriptor, width, offset), SmbAddress(smbAddress), VolCmd(volCmd), DefaultIndex(0) {
  DefaultIndex = GetDefaultValue();
}

namespace {

constexpr std::uint8_t kStepsLower = 0x80;
constexpr std::uint8_t kStepsMagnitude = 0x7F;
constexpr std::int32_t kLargestStepsByte = 0xFF;

// What a rail's store keeps: one more than the host's value, wrapping as
// the stored field does at the host's largest word.
std::int32_t StoredRailValue(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1);
}

}  // namespace

void C_MISC_VOLTAGE::GetItem(ITEM_STATUS *status) {
  Trace("C_MISC_VOLTAGE::GetItem Start...\n");
  const std::uint32_t read = SmbusReadByte(static_cast<std::uint8_t>(SmbAddress >> 1), VolCmd);
  if (SmbusFailed(read)) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  const std::uint8_t steps = LowByte(read);
  if ((steps & kStepsLower) != 0) {
    status->value = DefaultIndex - (steps & kStepsMagnitude);
  } else {
    status->value = DefaultIndex + steps;
  }
  status->status = STS_SUCCESS;
  Trace("C_MISC_VOLTAGE::GetItem: pStatus->value = 0x%x\n", status->value);
}

void C_MISC_VOLTAGE::SetItem(ITEM_STATUS *status) {
  Trace("C_MISC_VOLTAGE::SetItem Start...\n");
  const std::int32_t value = status->value;
  if ((status->request & ITEM_REQ_SAVE) != 0) {
    WriteStore(StoredRailValue(value));
  }
  if ((status->request & ITEM_REQ_APPLY) != 0) {
    // The distance from the default in 64 bits: a host's extreme value is
    // simply too far to write, rather than an overflow.
    const std::int64_t distance = std::int64_t{value} - DefaultIndex;
    const std::int64_t steps = distance >= 0 ? distance : -distance | kStepsLower;
    if (steps <= kLargestStepsByte) {
      SmbusWriteByte(static_cast<std::uint8_t>(SmbAddress >> 1), VolCmd, static_cast<std::uint32_t>(steps));
    }
    Trace("C_MISC_VOLTAGE::SetItem nVolIndex = %x\n", static_cast<std::uint32_t>(steps));
  }
  status->status = STS_SUCCESS;
}

void C_GPIO_VOLTAGE::GetItem(ITEM_STATUS *status) {
  status->value = (GetGpioPadMode(pad_) & kByteMask) == kPadOutputHigh ? 1 : 0;
  status->status = STS_SUCCESS;
}

void C_GPIO_VOLTAGE::SetItem(ITEM_STATUS *status) {
  const std::int32_t value = status->value;
  if ((status->request & ITEM_REQ_SAVE) != 0) {
    WriteStore(StoredRailValue(value));
  }
  if ((status->request & ITEM_REQ_APPLY) != 0) {
    if ((value & 1) != 0) {
      SetGpioPadOutput(pad_, 1);
    } else {
      SetGpioPadInput(pad_);
    }
  }
  status->status = STS_SUCCESS;
}
