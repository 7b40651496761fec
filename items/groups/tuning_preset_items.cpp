#include "items/groups/tuning_preset_items.h"

#include "items/groups/internal_items.h"
#include "items/groups/item_slots.h"
#include "items/platform/msr_access.h"
#include "items/platform/processor_msrs.h"

namespace {

constexpr std::int32_t kCustomizedRatios = 2;
constexpr std::int32_t kRatioModeUnchanged = 255;
constexpr std::int32_t kAutomaticVoltageMode = 0;
constexpr std::int32_t kManualTuning = 1;

}  // namespace

C_RATIO_MODE_ITEM::C_RATIO_MODE_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
    : C_OCMR_ITEM(descriptor, width, offset) {
  // The MSR is read once, at construction; the overrides below do not test the flag again.
  if ((ReadMsr(kPlatformInfoMsr) & kTurboRatioLimitsProgrammable) == 0) {
    info_.flags |= ITEM_FLAG_HIDDEN;
  }
}

void C_RATIO_MODE_ITEM::GetItem(ITEM_STATUS *status) {
  C_OCMR_ITEM::GetItem(status);
  status->value = kCustomizedRatios;
  status->status = STS_SUCCESS;
}

void C_RATIO_MODE_ITEM::SetItem(ITEM_STATUS *status) {
  if (status->value != kRatioModeUnchanged) {
    C_OCMR_ITEM::SetItem(status);
  }
  status->status = STS_SUCCESS;
}

void C_TUNING_PRESET_ITEM::GetItem(ITEM_STATUS *status) {
  const std::int32_t voltageMode = InternalItemValue(kVoltageModeSlot);
  C_OCMR_ITEM::GetItem(status);
  // Only the reported value changes here; the stored preset is not rewritten.
  if (voltageMode != kAutomaticVoltageMode) {
    status->value = kManualTuning;
  }
  status->status = STS_SUCCESS;
}
