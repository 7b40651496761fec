// The process-wide catalogue of items that an item library registered, in
// registration order, and the operations a program performs on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "contract/host_api.h"

namespace host {

// No item at the position, with the ITEM_ID or with the name asked for.
class ItemNotFound : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The three entry points that one Register call hands over.
struct ItemCallbacks {
  ITEM_DESCRIBE_FN describe;
  ITEM_ACCESS_FN read;
  ITEM_ACCESS_FN write;
};

// Register takes no context, so there is one catalogue per process. Every
// operation may be called from any thread; an item's callbacks run under a
// shared lock, so clearing the catalogue waits until no callback is running.
class Catalogue {
 public:
  static Catalogue &instance();

  Catalogue(const Catalogue &) = delete;
  Catalogue &operator=(const Catalogue &) = delete;

  void add(const ItemCallbacks &item);
  void clear();

  std::size_t size() const;

  // Positions count from 0 in registration order. These throw ItemNotFound.
  std::size_t position_of(ITEM_ID id) const;
  std::size_t position_of(std::string_view name) const;  // nameless items have no name to match

  ITEM_INFO describe(std::size_t position) const;
  // The entry points as registered, for a program that calls them itself.
  ItemCallbacks callbacks(std::size_t position) const;
  ITEM_STATUS read(std::size_t position) const;
  ITEM_STATUS write(std::size_t position, std::int32_t value, std::uint32_t request) const;
  // The same, lending the item a buffer of 32-bit entries through the
  // record's data and data_size (size in bytes; an empty buffer is passed as
  // none). Compound and list-valued items exchange their tables there; the
  // returned data_size is what the item says it filled.
  ITEM_STATUS read(std::size_t position, std::span<std::uint32_t> data) const;
  ITEM_STATUS write(std::size_t position, std::int32_t value, std::uint32_t request,
                    std::span<std::uint32_t> data) const;

 private:
  Catalogue() = default;

  const ItemCallbacks &at(std::size_t position) const;  // caller holds the lock
  template <typename Matches>
  std::optional<std::size_t> find(Matches matches) const;

  mutable std::shared_mutex mutex_;
  std::vector<ItemCallbacks> items_;
};

}  // namespace host
