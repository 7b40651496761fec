// Stored settings in a field of a named firmware variable, and the classes
// that fix the variable.
#pragma once

#include <cstdint>

#include "items/platform/firmware_variables.h"
#include "items/settings/stored_item.h"

class C_VARIABLE_ITEM : public C_STORED_ITEM {
 public:
  C_VARIABLE_ITEM(const ITEM_INFO &descriptor, const char16_t *name, const FirmwareGuid &guid,
                  std::int32_t width, std::int32_t offset)
      : C_STORED_ITEM(descriptor), guid_(guid), name_(name), offset_(offset), width_(width) {}

  // The field as the firmware answers it, narrowed to the field's width;
  // false when the request could not be delivered.
  bool ReadStore(std::int32_t *value) override;
  bool WriteStore(std::int32_t value) override;

 private:
  const FirmwareGuid &guid_;
  const char16_t *name_;
  std::int32_t offset_;
  std::int32_t width_;
};

// The fan setup variable, which the fan sensors also read at load.
extern const char16_t kFanSetupName[];
// The firmware's overclocking settings, which items outside C_OCMR_ITEM also store in.
extern const char16_t kOverclockingSettingsName[];

// The board's setup variables.
class C_SETUP_ITEM : public C_VARIABLE_ITEM {
 public:
  C_SETUP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset);
};

class C_FAN_SETUP_ITEM : public C_VARIABLE_ITEM {
 public:
  C_FAN_SETUP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset);
};

class C_OCMR_ITEM : public C_VARIABLE_ITEM {
 public:
  C_OCMR_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset);
};

class C_OCMR_AP_ITEM : public C_VARIABLE_ITEM {
 public:
  C_OCMR_AP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset);
};

// The base clock answers success without touching its store.
class C_OCMR_ITEM_BCLK : public C_OCMR_ITEM {
 public:
  C_OCMR_ITEM_BCLK(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset);
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;
};

// An LED switch: one visible on/off bit that shares its stored byte (0 to 3)
// with a companion bit; writes are made under the ACPI global lock.
class C_LED_SWITCH_ITEM : public C_VARIABLE_ITEM {
 public:
  C_LED_SWITCH_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset);
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

 private:
  std::int32_t state_;
  std::int32_t companion_ = 0;
};
