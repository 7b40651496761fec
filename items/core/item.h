// The item model: the base class every item derives from, and the two
// classes whose value never changes.
#pragma once

#include <cstdint>

#include "contract/host_api.h"

// Virtual operations in slot order: GetInfo, GetItem, SetItem. Items are
// built in place in the arena and never destroyed.
class C_ITEM {
 public:
  explicit C_ITEM(const ITEM_INFO &descriptor) : info_(descriptor) {}

  virtual void GetInfo(ITEM_INFO *info) const;
  virtual void GetItem(ITEM_STATUS *status);
  virtual void SetItem(ITEM_STATUS *status);

  ITEM_ID GetId() const { return info_.id; }
  std::int32_t GetDefaultValue() const { return info_.default_value; }
  // Lets a constructor adjust its default before the host sees the descriptor.
  void SetDefaultValue(std::int32_t value) { info_.default_value = value; }

 protected:
  ITEM_INFO info_;
};

// Reads as its descriptor's default value.
class C_CONSTANT_ITEM : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void GetItem(ITEM_STATUS *status) override;
};

// Reads as the value it was built with.
class C_FIXED_VALUE_ITEM : public C_ITEM {
 public:
  C_FIXED_VALUE_ITEM(const ITEM_INFO &descriptor, std::int32_t fixedValue)
      : C_ITEM(descriptor), fixedValue_(fixedValue) {}
  void GetItem(ITEM_STATUS *status) override;

 private:
  std::int32_t fixedValue_;
};
