#include "items/groups/load_line_item.h"

#include "items/core/byte_fields.h"
#include "items/core/trace.h"
#include "items/groups/graphics_flags.h"
#include "items/platform/board_variant_cache.h"
#include "items/platform/global_lock.h"
#include "items/platform/smbus.h"
#include "items/platform/voltage_regulator_registers.h"

namespace {

// Variant 1's regulator has its own register map; every other variant uses the first.
constexpr std::uint8_t kSecondMapVariant = 1;

// First register map (the regulator's at 0x20): a level's code per register.
constexpr std::uint8_t LoadLineCodesA[] = {0xEE, 0xCC, 0x99, 0x88, 0x66, 0x44, 0x22, 0x00};
constexpr std::uint32_t kLevelsA = sizeof LoadLineCodesA;

// Second register map (the regulator's at 0x21): a level's code per register field.
constexpr std::uint8_t LoadLineCodesB[] = {0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
constexpr std::uint32_t kLevelsB = sizeof LoadLineCodesB;

std::uint8_t RegulatorByte(std::uint8_t address, std::uint8_t command) {
  return static_cast<std::uint8_t>(SmbusReadByte(address, command) & kByteMask);
}

// The first level whose code the registers all hold, or fallback.
std::int32_t LevelOf(const std::uint8_t *codes, std::uint32_t levels, std::uint8_t first, std::uint8_t second,
                     std::int32_t fallback) {
  for (std::uint32_t level = 0; level < levels; ++level) {
    if (codes[level] == first && codes[level] == second) {
      return static_cast<std::int32_t>(level);
    }
  }
  return fallback;
}

}  // namespace

C_LOADLINE_ITEM::C_LOADLINE_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset,
                                 const char16_t *name, const FirmwareGuid *guid,
                                 std::int32_t storedAsLevelPlusOne)
    : C_VARIABLE_ITEM(descriptor, name, *guid, width, offset) {
  ITEM_STATUS stored{};
  C_STORED_ITEM::GetItem(&stored);
  Level = stored.value;
  if (storedAsLevelPlusOne == 1 && Level != 0) {
    --Level;
  }
  if (IgdEnabled == 0) {
    Trace("IGD_OR_OGD = %d \n", IgdEnabled);
    if (info_.id == kGraphicsLoadLineId) {
      info_.flags |= ITEM_FLAG_HIDDEN;
    }
  }
}

void C_LOADLINE_ITEM::GetItem(ITEM_STATUS *status) {
  status->value = Level;
  const std::uint8_t variant = KnownBoardVariant();
  if (AcquireGlobalLock(kGlobalLockTries) == 0) {
    return;
  }
  const std::uint8_t address = VoltageRegulatorAddress();
  const bool core = info_.id == kCpuLoadLineId;
  if (variant == kSecondMapVariant) {
    const std::uint8_t code = static_cast<std::uint8_t>(
        RegulatorByte(address, core ? kCoreLoadLineFieldRegister21 : kGraphicsLoadLineFieldRegister21) &
        kLoadLineFieldMask21);
    status->value = LevelOf(LoadLineCodesB, kLevelsB, code, code, Level);
  } else if (core) {
    const std::uint8_t first = RegulatorByte(address, kCoreLoadLineRegister1);
    const std::uint8_t second = RegulatorByte(address, kCoreLoadLineRegister2);
    status->value = LevelOf(LoadLineCodesA, kLevelsA, first, second, Level);
  } else {
    const std::uint8_t code = RegulatorByte(address, kGraphicsLoadLineRegister);
    status->value = LevelOf(LoadLineCodesA, kLevelsA, code, code, Level);
  }
  ReleaseGlobalLock();
  status->status = STS_SUCCESS;
}

void C_LOADLINE_ITEM::SetItem(ITEM_STATUS *status) {
  const std::uint8_t variant = KnownBoardVariant();
  const std::uint8_t address = VoltageRegulatorAddress();
  const bool core = info_.id == kCpuLoadLineId;
  // Compared unsigned, so that a negative value is out of range as well.
  const std::uint32_t level = static_cast<std::uint32_t>(status->value);
  if (level >= (variant == kSecondMapVariant ? kLevelsB : kLevelsA)) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  if (AcquireGlobalLock(kGlobalLockTries) == 0) {
    return;
  }
  if (variant == kSecondMapVariant) {
    const std::uint8_t command = core ? kCoreLoadLineFieldRegister21 : kGraphicsLoadLineFieldRegister21;
    const std::uint32_t kept = RegulatorByte(address, command) & ~kLoadLineFieldMask21 & kByteMask;
    SmbusWriteByte(address, command, kept | LoadLineCodesB[level]);
    ReleaseGlobalLock();
  } else {
    if (core) {
      SmbusWriteByte(address, kCoreLoadLineRegister1, LoadLineCodesA[level]);
      SmbusWriteByte(address, kCoreLoadLineRegister2, LoadLineCodesA[level]);
    } else {
      SmbusWriteByte(address, kGraphicsLoadLineRegister, LoadLineCodesA[level]);
    }
    ReleaseGlobalLock();
    Level = status->value;
  }
  status->status = STS_SUCCESS;
}
