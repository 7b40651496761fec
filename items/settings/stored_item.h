// Items whose value is a field in a store: a one-value cache in front of
// two more virtual operations, ReadStore and WriteStore.
#pragma once

#include <atomic>
#include <cstdint>

#include "items/core/item.h"

class C_STORED_ITEM : public C_ITEM {
 public:
  explicit C_STORED_ITEM(const ITEM_INFO &descriptor) : C_ITEM(descriptor) {}

  // Reads the store once; afterwards answers from the cache. A store that
  // could not be reached leaves the cache unfilled and gives no status, so
  // the next read asks the store again.
  void GetItem(ITEM_STATUS *status) override;
  // Stores the value only when the host asks for ITEM_REQ_SAVE; a value
  // that could not reach its store leaves the cache and gives no status.
  void SetItem(ITEM_STATUS *status) override;

  // GetItem and SetItem call these with the cache's guard held, so they take
  // no guard that comes before it (items/core/spin_guard.h).

  // False when the store could not be reached.
  virtual bool ReadStore(std::int32_t *value);
  // False when the value could not reach the store.
  virtual bool WriteStore(std::int32_t value);

 protected:
  static constexpr std::int32_t kNotRead = -1;
  // Guards the filling and the writing of the cache, and a subclass's own
  // state, against other host threads.
  std::atomic_flag cacheGuard_;
  std::atomic<std::int32_t> cache_{kNotRead};
};

// A field of a CMOS byte: (byte >> shift) & mask.
class C_CMOS_ITEM : public C_STORED_ITEM {
 public:
  C_CMOS_ITEM(const ITEM_INFO &descriptor, std::uint8_t index, std::uint8_t shift, std::uint8_t mask)
      : C_STORED_ITEM(descriptor), index_(index), mask_(mask), shift_(shift) {}

  bool ReadStore(std::int32_t *value) override;
  bool WriteStore(std::int32_t value) override;

 private:
  std::uint8_t index_;
  std::uint8_t mask_;
  std::uint8_t shift_;
};
