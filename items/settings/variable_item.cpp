#include "items/settings/variable_item.h"

#include "items/core/byte_fields.h"
#include "items/core/spin_guard.h"
#include "items/core/trace.h"
#include "items/platform/global_lock.h"

namespace {

constexpr char16_t kSetupName[] = u"Setup";
constexpr char16_t kLedSetupName[] = u"SetupLedData";
constexpr char16_t kOverclockingApSettingsName[] = u"VARSTORE_OCMR_SETTINGS_AP_DATA_NAME";

constexpr std::int32_t kByteWidth = 1;
constexpr std::int32_t kWordWidth = 2;

// An LED switch's stored byte against its visible bit and companion bit.
struct LedCode {
  std::int32_t value;
  std::int32_t companion;
};
// The position in the table is the stored byte: 2 means switch on, companion off.
constexpr LedCode kLedCodes[] = {{1, 1}, {0, 0}, {1, 0}, {0, 1}};
constexpr std::int32_t kLedCodeCount = sizeof kLedCodes / sizeof kLedCodes[0];
// Any value other than 0 and 1 is stored with the code of "off, companion on".
constexpr std::int32_t kLedFallbackCode = 3;

// The reverse lookup: value 1 with companion 0 gives 2, and a value of 5 matches no row and gives
// 3.
std::int32_t EncodeLed(std::int32_t value, std::int32_t companion) {
  for (std::int32_t code = 0; code < kLedCodeCount; ++code) {
    if (kLedCodes[code].value == value && kLedCodes[code].companion == companion) {
      return code;
    }
  }
  return kLedFallbackCode;
}

}  // namespace

const char16_t kFanSetupName[] = u"ZoviBreezoSetupData";
const char16_t kOverclockingSettingsName[] = u"VARSTORE_OCMR_SETTINGS_NAME";

bool C_VARIABLE_ITEM::ReadStore(std::int32_t *value) {
  std::uint32_t field = 0;
  const bool delivered = ReadFirmwareVariable(name_, guid_, static_cast<std::uint32_t>(offset_),
                                              static_cast<std::uint32_t>(width_), &field);
  if (width_ == kByteWidth) {
    field &= kByteMask;
  } else if (width_ == kWordWidth) {
    field &= kWordMask;
  }
  *value = static_cast<std::int32_t>(field);
  return delivered;
}

bool C_VARIABLE_ITEM::WriteStore(std::int32_t value) {
  return SetFirmwareVariable(name_, guid_, static_cast<std::uint32_t>(offset_),
                             static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(value)) == 1;
}

// The name is kept as a pointer and the GUID as a reference, so both must outlive the item.
C_SETUP_ITEM::C_SETUP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
    : C_VARIABLE_ITEM(descriptor, kSetupName, kSetupGuid, width, offset) {}

C_FAN_SETUP_ITEM::C_FAN_SETUP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
    : C_VARIABLE_ITEM(descriptor, kFanSetupName, kSetupGuid, width, offset) {}

C_OCMR_ITEM::C_OCMR_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
    : C_VARIABLE_ITEM(descriptor, kOverclockingSettingsName, kOverclockingSettingsGuid, width, offset) {}

C_OCMR_AP_ITEM::C_OCMR_AP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
    : C_VARIABLE_ITEM(descriptor, kOverclockingApSettingsName, kOverclockingSettingsGuid, width, offset) {}

C_OCMR_ITEM_BCLK::C_OCMR_ITEM_BCLK(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
    : C_OCMR_ITEM(descriptor, width, offset) {
  Trace("C_OCMR_ITEM_BCLK::C_OCMR_ITEM_BCLK");
}

// status->value is left as the caller set it.
void C_OCMR_ITEM_BCLK::GetItem(ITEM_STATUS *status) { status->status = STS_SUCCESS; }

void C_OCMR_ITEM_BCLK::SetItem(ITEM_STATUS *status) { status->status = STS_SUCCESS; }

C_LED_SWITCH_ITEM::C_LED_SWITCH_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
    : C_VARIABLE_ITEM(descriptor, kLedSetupName, kSetupGuid, width, offset) {
  ITEM_STATUS stored{};
  // The base version is named explicitly because this class's own GetItem decodes state_, which is
  // not set yet.
  C_STORED_ITEM::GetItem(&stored);
  state_ = stored.value;
}

void C_LED_SWITCH_ITEM::GetItem(ITEM_STATUS *status) {
  SpinGuard guard(cacheGuard_);
  if (state_ >= 0 && state_ < kLedCodeCount) {
    status->value = kLedCodes[state_].value;
    companion_ = kLedCodes[state_].companion;
  }
  status->status = STS_SUCCESS;
}

// The global lock's guard comes before the switch's own.
void C_LED_SWITCH_ITEM::SetItem(ITEM_STATUS *status) {
  if (AcquireGlobalLock(kGlobalLockTries) == 0) {
    return;
  }
  {
    SpinGuard guard(cacheGuard_);
    const std::int32_t code = EncodeLed(status->value & static_cast<std::int32_t>(kByteMask), companion_);
    if (WriteStore(code)) {
      state_ = code;
      status->status = STS_SUCCESS;
    }
  }
  ReleaseGlobalLock();
}
