// The two tuning selectors of group 0x09, kept only in the firmware's
// overclocking settings.
#pragma once

#include <cstdint>

#include "items/settings/variable_item.h"

// The ratio mode: reads as customized ratios whatever is stored; hidden
// when the processor's turbo ratio limits are not programmable.
class C_RATIO_MODE_ITEM : public C_OCMR_ITEM {
 public:
  C_RATIO_MODE_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset);
  void GetItem(ITEM_STATUS *status) override;
  // 255 leaves the setting alone; any other value is a cached write.
  void SetItem(ITEM_STATUS *status) override;
};

// The overall tuning preset: reads as "Manual" while the voltage mode is
// not automatic.
class C_TUNING_PRESET_ITEM : public C_OCMR_ITEM {
 public:
  using C_OCMR_ITEM::C_OCMR_ITEM;
  void GetItem(ITEM_STATUS *status) override;
};
