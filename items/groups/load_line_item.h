// Load-line calibration of a processor rail, set in the board's voltage
// regulator over SMBus under the ACPI global lock. The stored setting only
// seeds the level at load; the item never writes it.
#pragma once

#include <atomic>
#include <cstdint>

#include "items/settings/variable_item.h"

constexpr ITEM_ID kCpuLoadLineId = 0x0E080020;
constexpr ITEM_ID kGraphicsLoadLineId = 0x0E08002A;

class C_LOADLINE_ITEM : public C_VARIABLE_ITEM {
 public:
  // With storedAsLevelPlusOne 1 the stored byte holds level + 1, and 0 means no setting.
  C_LOADLINE_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset, const char16_t *name,
                  const FirmwareGuid *guid, std::int32_t storedAsLevelPlusOne);
  // The level the regulator's registers hold; Level when they match no
  // level; STS_NOT_SUPPORT when the regulator does not answer.
  void GetItem(ITEM_STATUS *status) override;
  // Programs the level's code into the regulator; the request bits are not examined.
  void SetItem(ITEM_STATUS *status) override;

 private:
  // Written under the global lock, read before it is taken.
  std::atomic<std::int32_t> Level;
};
