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

// A register's byte; false when the regulator did not answer.
bool ReadRegulatorByte(std::uint8_t address, std::uint8_t command, std::uint8_t *value) {
  const std::uint32_t result = SmbusReadByte(address, command);
  *value = static_cast<std::uint8_t>(result & kByteMask);
  return !StatusFailed(result);
}

// The byte a write keeps bits of, 0 when the regulator did not answer.
std::uint8_t RegulatorByte(std::uint8_t address, std::uint8_t command) {
  std::uint8_t value = 0;
  ReadRegulatorByte(address, command, &value);
  return value;
}

// The first level whose code the registers all hold, or fallback.
std::int32_t LevelOf(const std::uint8_t *codes, std::uint32_t levels, std::uint8_t first, std::uint8_t second,
                     std::int32_t fallback) {
  for (std::uint32_t level = 0; level < levels; ++level) {
    // A core rail whose two registers disagree, such as 0x99 and 0x88, matches no level. Callers
    // with one register pass its code twice.
    if (codes[level] == first && codes[level] == second) {
      return static_cast<std::int32_t>(level);
    }
  }
  return fallback;
}

// The level the regulator's registers hold, or fallback when they match
// none; false when the regulator did not answer a read.
bool RegulatorLevel(std::uint8_t variant, std::uint8_t address, bool core, std::int32_t fallback,
                    std::int32_t *level) {
  if (variant == kSecondMapVariant) {
    std::uint8_t field = 0;
    const bool read = ReadRegulatorByte(
        address, core ? kCoreLoadLineFieldRegister21 : kGraphicsLoadLineFieldRegister21, &field);
    const std::uint8_t code = static_cast<std::uint8_t>(field & kLoadLineFieldMask21);
    *level = LevelOf(LoadLineCodesB, kLevelsB, code, code, fallback);
    return read;
  }
  if (core) {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    const bool readFirst = ReadRegulatorByte(address, kCoreLoadLineRegister1, &first);
    const bool readSecond = ReadRegulatorByte(address, kCoreLoadLineRegister2, &second);
    *level = LevelOf(LoadLineCodesA, kLevelsA, first, second, fallback);
    return readFirst && readSecond;
  }
  std::uint8_t code = 0;
  const bool read = ReadRegulatorByte(address, kGraphicsLoadLineRegister, &code);
  *level = LevelOf(LoadLineCodesA, kLevelsA, code, code, fallback);
  return read;
}

}  // namespace

C_LOADLINE_ITEM::C_LOADLINE_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset,
                                 const char16_t *name, const FirmwareGuid *guid,
                                 std::int32_t storedAsLevelPlusOne)
    : C_VARIABLE_ITEM(descriptor, name, *guid, width, offset) {
  ITEM_STATUS stored{};
  C_STORED_ITEM::GetItem(&stored);
  Level = stored.value;
  // Stored 1 and stored 0 both end as level 0; the zero test keeps an absent setting from becoming
  // -1.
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
  std::int32_t level = 0;
  const bool read =
      RegulatorLevel(variant, VoltageRegulatorAddress(), info_.id == kCpuLoadLineId, Level, &level);
  ReleaseGlobalLock();
  if (!read) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  status->value = level;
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
