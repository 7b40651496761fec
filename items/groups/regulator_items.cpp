#include "items/groups/regulator_items.h"

#include "items/core/byte_fields.h"
#include "items/core/trace.h"
#include "items/groups/graphics_flags.h"
#include "items/groups/internal_items.h"
#include "items/groups/item_slots.h"
#include "items/platform/board_variant_cache.h"
#include "items/platform/pci_config.h"
#include "items/platform/rail_controller_registers.h"
#include "items/platform/smbus.h"
#include "items/platform/voltage_regulator_registers.h"

namespace {

// Voltage mode bytes under which the core item is not offered.
constexpr std::int32_t kVoltageModeNone = 0;
constexpr std::int32_t kVoltageModeAdaptiveOnly = 3;

// Fixed mode: index i stands for VID code 71 + i, 600 + 5i mV.
constexpr std::int32_t kLowestVid = 71;
constexpr std::int32_t kHighestVid = 0xFF;
// The last index, 220, is VID code 291, above what one register holds; the extension registers at
// 0x20 take the part over 0xFF.
constexpr ITEM_INFO kFixedRange{.default_value = 0, .minimum = 600, .step = 5, .count = 221};
// Offset mode: index i stands for an offset of 5 x (i - 127) mV.
constexpr std::int32_t kNoOffsetIndex = 127;
constexpr std::int32_t kOffsetSignBoundary = 0x80;
// 256 - 127: turns a two's complement byte from 0x81 up into its index.
constexpr std::int32_t kNegativeOffsetBias = 129;
// The minimum is -635 in 24-bit two's complement, so index 0 is -635 mV and index 254 is +635 mV.
constexpr ITEM_INFO kOffsetRange{.default_value = 127, .minimum = 0xFFFD85, .step = 5, .count = 255};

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

// One rail: its item, its registers in both regulator maps, and the trace
// of a read at 0x21.
struct RegulatorRail {
  ITEM_ID id;
  RegulatorRailRegisters registers;
  const char *readTrace21;
};

namespace {

constexpr RegulatorRail kRails[] = {
    {kCpuCoreVoltageId, kCoreRailRegisters, "VOLTAGE::GetItem dOutValue VCORE : 0x%x\n"},
    {kCpuGraphicsVoltageId, kGraphicsRailRegisters, "VOLTAGE::GetItem VGT  : 0x%x\n"},
};

// Gives null for an id that is not in the table; callers test for it before using a rail.
const RegulatorRail *RailOf(ITEM_ID id) {
  for (const RegulatorRail &rail : kRails) {
    if (rail.id == id) {
      return &rail;
    }
  }
  return nullptr;
}

std::uint8_t LowByte(std::uint32_t result) { return static_cast<std::uint8_t>(result & kByteMask); }

// R |= bits and R &= mask, by reading the register and writing it back.
void SetRegisterBits(std::uint8_t address, std::uint8_t reg, std::uint8_t bits) {
  SmbusWriteByte(address, reg, LowByte(SmbusReadByte(address, reg)) | bits);
}

void MaskRegister(std::uint8_t address, std::uint8_t reg, std::uint8_t mask) {
  SmbusWriteByte(address, reg, LowByte(SmbusReadByte(address, reg)) & mask);
}

void WriteEach(std::uint8_t address, const RegulatorRail &rail, std::uint32_t value) {
  for (std::uint32_t index = 0; index < rail.registers.extensionCount20; ++index) {
    SmbusWriteByte(address, rail.registers.extensions20[index], value);
  }
}

// Undoes the index-to-offset step of the setters: 0x05 gives 132, and 0xF6, which is -10, gives
// 246 - 129 = 117. Byte 0x80 is treated as no offset.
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
  if (ItemId == kCpuCoreVoltageId) {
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
  if (vendor != kIntelVendorId && ItemId == kCpuGraphicsVoltageId) {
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
    const bool at20 = address == kRegulatorAddress20;
    VolCmd = fixed ? (at20 ? rail->registers.vid20 : rail->registers.vid21)
                   : (at20 ? rail->registers.offset20 : rail->registers.offset21);
  }
  DefaultIndex = GetDefaultValue();
}

bool VOLTAGE::IsFixedMode(std::uint8_t address) const {
  return address == kRegulatorAddress20 ? (ModeValue1 & kFixedModeBit20) != 0
                                        : ModeValue1 == kFixedModeValue21;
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
  if (StatusFailed(read)) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  const std::int32_t idx = LowByte(read);
  std::int32_t value = 0;
  if (IsFixedMode(address)) {
    value = DefaultIndex + idx - kLowestVid;
    if (address == kRegulatorAddress20 && (ModeValue2 & kExtensionEnable20) != 0) {
      const std::uint32_t extension = SmbusReadByte(address, rail->registers.extensions20[0]);
      if (StatusFailed(extension)) {
        status->status = STS_NOT_SUPPORT;
        return;
      }
      value += LowByte(extension);
    }
  } else {
    value = OffsetByteToIndex(idx);
  }
  if (address != kRegulatorAddress20) {
    Trace(rail->readTrace21, value);
  }
  status->value = value;
  status->status = STS_SUCCESS;
}

void VOLTAGE::SetItem(ITEM_STATUS *status) {
  const RegulatorRail *rail = RailOf(ItemId);
  if ((status->request & ITEM_REQ_APPLY) != 0 && rail != nullptr) {
    if (VoltageRegulatorAddress() == kRegulatorAddress20) {
      SetAt20(*rail, status->value);
    } else {
      SetAt21(*rail, status->value);
    }
  }
  status->status = STS_SUCCESS;
}

void VOLTAGE::SetAt20(const RegulatorRail &rail, std::int32_t value) {
  const std::uint8_t address = kRegulatorAddress20;
  if (IsFixedMode(address)) {
    std::int64_t code = VidCode(value, DefaultIndex);
    SetRegisterBits(address, ModeCmd1, kExtensionIsVid20);
    MaskRegister(address, ModeCmd2, static_cast<std::uint8_t>(~kExtensionEnable20));
    if (code > kHighestVid) {
      WriteEach(address, rail, static_cast<std::uint32_t>(code - kHighestVid));
      SetRegisterBits(address, ModeCmd2, kExtensionEnable20);
      code = kHighestVid;
    }
    SmbusWriteByte(address, rail.registers.vid20, static_cast<std::uint32_t>(code));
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
    SmbusWriteByte(address, rail.registers.vid21,
                   static_cast<std::uint32_t>(code > kHighestVid ? kHighestVid : code));
    MaskRegister(address, rail.registers.vidStatus21, kVidStatusClear21);
    const std::uint8_t control = LowByte(SmbusReadByte(address, rail.registers.vidControl21));
    SmbusWriteByte(address, rail.registers.vidControl21,
                   static_cast<std::uint8_t>((control & ~kVidControlLatch21) | kVidControlLatch21));
    Trace("VOLTAGE::SetItem nVolIndex\n");
    return;
  }
  const std::uint32_t offset = OffsetByte(value);
  Trace("VOLTAGE::SetItem Offset nVolIndex  : 0x%x VCORE_MODE_CMD1  : 0x%x VCORE_CMD1  : 0x%x\n", offset,
        rail.registers.vidControl21, rail.registers.offset20);
  SmbusWriteByte(address, rail.registers.vidControl21, 0);
  SmbusWriteByte(address, rail.registers.offset21, offset);
  Trace("VOLTAGE::SetItem Offset nVolIndex  : 0x%x\n", offset);
}

C_MISC_VOLTAGE::C_MISC_VOLTAGE(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset,
                               std::uint8_t smbAddress, std::uint8_t volCmd)
    : C_OCMR_ITEM(descriptor, width, offset), SmbAddress(smbAddress), VolCmd(volCmd), DefaultIndex(0) {
  DefaultIndex = GetDefaultValue();
}

namespace {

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
  if (StatusFailed(read)) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  const std::uint8_t steps = LowByte(read);
  if ((steps & kRailStepsLower) != 0) {
    status->value = DefaultIndex - (steps & kRailStepsMagnitude);
  } else {
    status->value = DefaultIndex + steps;
  }
  status->status = STS_SUCCESS;
  Trace("C_MISC_VOLTAGE::GetItem: pStatus->value = 0x%x\n", status->value);
}

void C_MISC_VOLTAGE::SetItem(ITEM_STATUS *status) {
  Trace("C_MISC_VOLTAGE::SetItem Start...\n");
  const std::int32_t value = status->value;
  if ((status->request & ITEM_REQ_SAVE) != 0 && !WriteStore(StoredRailValue(value))) {
    return;
  }
  if ((status->request & ITEM_REQ_APPLY) != 0) {
    // The distance from the default in 64 bits: a host's extreme value is
    // simply too far to write, rather than an overflow.
    const std::int64_t distance = std::int64_t{value} - DefaultIndex;
    const std::int64_t steps = distance >= 0 ? distance : -distance | kRailStepsLower;
    if (steps <= kLargestStepsByte) {
      SmbusWriteByte(static_cast<std::uint8_t>(SmbAddress >> 1), VolCmd, static_cast<std::uint32_t>(steps));
    }
    Trace("C_MISC_VOLTAGE::SetItem nVolIndex = %x\n", static_cast<std::uint32_t>(steps));
  }
  status->status = STS_SUCCESS;
}

void C_GPIO_VOLTAGE::GetItem(ITEM_STATUS *status) {
  // Any other pad state, input included, reads as index 0.
  status->value = (GetGpioPadMode(pad_) & kByteMask) == kPadOutputHigh ? 1 : 0;
  status->status = STS_SUCCESS;
}

void C_GPIO_VOLTAGE::SetItem(ITEM_STATUS *status) {
  const std::int32_t value = status->value;
  if ((status->request & ITEM_REQ_SAVE) != 0 && !WriteStore(StoredRailValue(value))) {
    return;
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
