/*
 * Adds an item's identity, description, value, quantity and range to a JSON object the caller
 * owns, and builds the array of a compound item's sub-values. What is absent mostly becomes an
 * explicit null, so that a reader finds the same keys for each item. The range is the exception:
 * its keys depend on whether the item has labels, a range or neither.
 */
#include "tools/catalogue/item_json.h"

#include <optional>
#include <string>
#include <string_view>

#include "host/item_text.h"
#include "tools/catalogue/display_scale.h"
#include "tools/catalogue/item_text.h"

namespace tool {

void add_identity_json(Json &item, const ITEM_INFO &info) {
  item["id"] = host::id_text(info.id);
  item["name"] = info.name != nullptr ? Json(info.name) : Json();
}

void add_description_json(Json &item, const ITEM_INFO &info) {
  item["kind"] = kind_name(info.id);
  item["flags"] = flag_words(info.flags);
}

Json value_json(const ITEM_STATUS &status) {
  return host::is_success(status.status) ? Json(status.value) : Json();
}

void add_quantity_json(Json &item, const ITEM_INFO &info, const ITEM_STATUS &status) {
  const std::optional<std::string_view> unit = unit_of(info);
  item["unit"] = unit ? Json(*unit) : Json();
  // A failed read leaves no value worth converting, so the quantity is null while the unit, which
  // needs just the item's info, is still given.
  const std::optional<Quantity> quantity =
      host::is_success(status.status) ? value_quantity(info, status.value) : std::nullopt;
  item["quantity"] = quantity ? Json(quantity->amount) : Json();
}

bool has_value_range(const ITEM_INFO &info) { return !has_labels(info) && info.count > 0; }

void add_range_json(Json &item, const ITEM_INFO &info) {
  if (has_labels(info)) {
    Json labels = Json::array();
    // A value without a label gets a null, not a gap, because a label's place in the array is its
    // value.
    for (std::int32_t value = 0; value < info.count; ++value)
      labels.push_back(info.labels[value] != nullptr ? Json(info.labels[value]) : Json());
    item["labels"] = labels;
  } else if (has_value_range(info)) {
    // In raw counts with the scale code stripped off, like the step; neither is in the item's
    // unit.
    item["minimum"] = lowest_value(info.minimum);
    item["step"] = info.step;
    item["count"] = info.count;
  }
}

namespace {

Json sub_value_json(const SubValue &sub, SubValueDetail detail) {
  const std::string name = sub_value_name(sub.index);
  // The brief form returns before the unit and quantity are worked out.
  if (detail == SubValueDetail::brief)
    return {{"name", name}, {"value", sub.value}, {"default", sub.default_value}, {"count", sub.count}};
  const std::optional<std::string_view> unit = sub_value_unit(sub);
  const std::optional<std::int64_t> quantity = sub_value_quantity(sub);
  return {{"name", name},
          {"index", sub.index},
          {"value", sub.value},
          {"unit", unit ? Json(*unit) : Json()},
          {"quantity", quantity ? Json(*quantity) : Json()},
          {"default", sub.default_value},
          {"minimum", sub.minimum},
          {"step", sub.step},
          {"count", sub.count}};
}

}  // namespace

Json sub_values_json(const std::vector<SubValue> &table, SubValueDetail detail) {
  Json values = Json::array();
  for (const SubValue &sub : table) values.push_back(sub_value_json(sub, detail));
  return values;
}

}  // namespace tool
