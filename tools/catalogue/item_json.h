// An item's parts as JSON, written once for every command that prints JSON
// and for the page's API, each of which puts together the parts it shows
// in its own order.
#pragma once

#include <vector>

#include "contract/host_api.h"
#include "tools/catalogue/sub_value_table.h"
#include "tools/text/json.h"

namespace tool {

// "id" and "name" (null for a nameless item).
void add_identity_json(Json &item, const ITEM_INFO &info);

// "kind" and "flags" (their words).
void add_description_json(Json &item, const ITEM_INFO &info);

// The value the read answered, or null when it did not succeed.
Json value_json(const ITEM_STATUS &status);

// "unit" (null for an item without one) and "quantity", the value in that
// unit (null without a unit or a value).
void add_quantity_json(Json &item, const ITEM_INFO &info, const ITEM_STATUS &status);

// An item without labels whose values are a range: indexes 0 to count - 1.
bool has_value_range(const ITEM_INFO &info);

// "labels" for a list item (null for a value without one), or "minimum",
// "step" and "count" for an item with a range of values; nothing for
// another item.
void add_range_json(Json &item, const ITEM_INFO &info);

// The sub-values of a compound item: each one's name, index, value, unit
// and quantity (as sub_value_unit and sub_value_quantity give them),
// default, minimum, step and count; the brief form, which the page takes,
// keeps the name, value, default and count.
enum class SubValueDetail { full, brief };
Json sub_values_json(const std::vector<SubValue> &table, SubValueDetail detail);

}  // namespace tool
