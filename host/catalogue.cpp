/*
 * Keeps the registered callbacks in a vector and finds items by calling their describe callback,
 * so ids and names are not cached. A caller turns an id or name into a position, then describes,
 * reads or writes by it. Each of these calls takes its own shared lock, so a position holds only
 * until the catalogue is cleared. Callbacks run under that lock must not call back into the
 * catalogue, as the mutex is not recursive.
 */
#include "host/catalogue.h"

#include <cstring>
#include <mutex>
#include <string>

#include "host/item_text.h"

namespace host {

namespace {

// An item's read and write hand the record back; a library that returns
// nothing gets a clear error instead of a crash.
ITEM_STATUS returned_record(const ITEM_STATUS *record, std::size_t position) {
  if (record == nullptr) {
    throw std::runtime_error("the item at position " + std::to_string(position) + " returned no record");
  }
  return *record;
}

ITEM_STATUS record_with(std::span<std::uint32_t> data) {
  ITEM_STATUS record{};
  // An empty span leaves data null and data_size 0; four entries give a data_size of 16.
  if (!data.empty()) {
    record.data = data.data();
    record.data_size = static_cast<std::uint32_t>(data.size_bytes());
  }
  return record;
}

ITEM_INFO describe_item(const ItemCallbacks &item) {
  ITEM_INFO info{};
  item.describe(&info);
  return info;
}

}  // namespace

Catalogue &Catalogue::instance() {
  // The language initialises this once, even when threads race for the first call.
  static Catalogue catalogue;
  return catalogue;
}

void Catalogue::add(const ItemCallbacks &item) {
  std::unique_lock lock(mutex_);
  items_.push_back(item);
}

void Catalogue::clear() {
  std::unique_lock lock(mutex_);
  items_.clear();
}

std::size_t Catalogue::size() const {
  std::shared_lock lock(mutex_);
  return items_.size();
}

// Takes no lock itself: the caller's lock also keeps the returned reference valid while it is
// used.
const ItemCallbacks &Catalogue::at(std::size_t position) const {
  if (position >= items_.size()) {
    throw ItemNotFound("no item at position " + std::to_string(position) + ": the catalogue has " +
                       std::to_string(items_.size()) + " items");
  }
  return items_[position];
}

// A linear search in registration order, so among duplicate ids or names the earliest item wins.
template <typename Matches>
std::optional<std::size_t> Catalogue::find(Matches matches) const {
  std::shared_lock lock(mutex_);
  for (std::size_t position = 0; position < items_.size(); ++position) {
    if (matches(describe_item(items_[position]))) return position;
  }
  return std::nullopt;
}

std::size_t Catalogue::position_of(ITEM_ID id) const {
  auto position = find([id](const ITEM_INFO &info) { return info.id == id; });
  if (!position) throw ItemNotFound("no item with ITEM_ID " + id_text(id));
  return *position;
}

std::size_t Catalogue::position_of(std::string_view name) const {
  // The null test comes first because comparing a string_view with a null pointer would read
  // through it.
  auto position = find([name](const ITEM_INFO &info) { return info.name != nullptr && name == info.name; });
  if (!position) throw ItemNotFound("no item named \"" + std::string(name) + "\"");
  return *position;
}

ItemCallbacks Catalogue::callbacks(std::size_t position) const {
  std::shared_lock lock(mutex_);
  return at(position);
}

ITEM_INFO Catalogue::describe(std::size_t position) const {
  std::shared_lock lock(mutex_);
  return describe_item(at(position));
}

ITEM_STATUS Catalogue::read(std::size_t position) const { return read(position, {}); }

ITEM_STATUS Catalogue::write(std::size_t position, std::int32_t value, std::uint32_t request) const {
  return write(position, value, request, {});
}

ITEM_STATUS Catalogue::read(std::size_t position, std::span<std::uint32_t> data) const {
  std::shared_lock lock(mutex_);
  ITEM_STATUS record = record_with(data);
  // The result is copied while the lock and the local record still exist, since the item may
  // return the very pointer it was given.
  return returned_record(at(position).read(&record), position);
}

ITEM_STATUS Catalogue::write(std::size_t position, std::int32_t value, std::uint32_t request,
                             std::span<std::uint32_t> data) const {
  std::shared_lock lock(mutex_);
  ITEM_STATUS record = record_with(data);
  record.value = value;
  record.request = request;
  return returned_record(at(position).write(&record), position);
}

}  // namespace host
