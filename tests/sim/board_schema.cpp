/*
 * Turns the table of board file keys into a JSON Schema. The root is a closed object, and each
 * key's pointer is split into names that lead down from it, with closed objects created for groups
 * not met before. The last name gets a leaf that joins the key's description and default with the
 * constraints value_schema picks for its kind. Groups and leaves keep the table's order, because
 * ordered_json preserves insertion order.
 */
#include "tests/sim/board_schema.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sim/state/board_file_keys.h"

namespace board_test {
namespace {

using nlohmann::ordered_json;

// At most 15 hex digits, so a matching value has 60 bits at most and fits a signed 64-bit integer.
constexpr const char *kHexPattern = "^0x[0-9A-Fa-f]{1,15}$";

ordered_json integer_schema(const sim::BoardFileKey &key) {
  ordered_json number{{"type", "integer"}, {"minimum", key.minimum}, {"maximum", key.maximum}};
  if (key.multiple_of != 1) number["multipleOf"] = key.multiple_of;
  // The bounds and the multiple apply to the number form alone; the string form is held only to
  // the pattern.
  return {{"anyOf", {number, {{"type", "string"}, {"pattern", kHexPattern}}}}};
}

ordered_json value_schema(const sim::BoardFileKey &key) {
  switch (key.kind) {
    case sim::KeyKind::kBoolean:
      if (key.must_be_true) return {{"type", "boolean"}, {"const", true}};
      return {{"type", "boolean"}};
    case sim::KeyKind::kText:
      return {{"type", "string"}};
    case sim::KeyKind::kChoice:
      return {{"enum", key.choices}};
    case sim::KeyKind::kInteger:
      return integer_schema(key);
    case sim::KeyKind::kOptionalInteger: {
      ordered_json schema = integer_schema(key);
      // Null becomes a third alternative beside the number and the hex string.
      schema["anyOf"].push_back({{"type", "null"}});
      return schema;
    }
    case sim::KeyKind::kIntegerList: {
      ordered_json schema{{"type", "array"}, {"items", integer_schema(key)}};
      // A length of 0 leaves the list's size open; a length of 4 demands exactly 4 items.
      if (key.length != 0) {
        schema["minItems"] = key.length;
        schema["maxItems"] = key.length;
      }
      return schema;
    }
  }
  return {};
}

ordered_json object_schema() {
  return {{"type", "object"}, {"additionalProperties", false}, {"properties", ordered_json::object()}};
}

// "/processor/mailbox/busy_reads": processor, mailbox, busy_reads.
std::vector<std::string> pointer_names(const std::string &pointer) {
  std::vector<std::string> names;
  // Starting at 1 skips the leading slash. At the last name find returns npos, which min clamps to
  // the size, so start becomes size + 1 and the loop ends.
  for (std::size_t start = 1; start <= pointer.size();) {
    const std::size_t end = std::min(pointer.find('/', start), pointer.size());
    names.push_back(pointer.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

nlohmann::ordered_json board_schema() {
  ordered_json schema{{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                      {"title", "Virtual board file"},
                      {"description",
                       "board.json in a board directory: what the virtual board is and how it misbehaves. "
                       "Every key may be left out; it then has its default, the board as shipped. A key "
                       "that sets a register gives its power-on value: the board starts with it, and a reset "
                       "or a power cycle brings it back before the firmware boots."}};
  schema.update(object_schema());
  // The root admits no unlisted property, so a file that names its own schema would be rejected
  // without this entry.
  schema["properties"]["$schema"] = {{"type", "string"}, {"description", "The schema the file follows."}};
  const sim::BoardDescription shipped;
  for (const sim::BoardFileKey &key : sim::board_file_keys()) {
    const std::vector<std::string> names = pointer_names(key.pointer);
    // Each key walks down again from the root, since inserting into an ordered_json object can
    // move its members and leave older pointers dangling.
    ordered_json *group = &schema;
    for (std::size_t depth = 0; depth + 1 < names.size(); ++depth) {
      ordered_json &properties = (*group)["properties"];
      if (!properties.contains(names[depth])) properties[names[depth]] = object_schema();
      group = &properties[names[depth]];
    }
    ordered_json leaf{{"description", key.description + (key.unit.empty() ? "" : " Unit: " + key.unit + ".")},
                      {"default", key.get(shipped)}};
    leaf.update(value_schema(key));
    (*group)["properties"][names.back()] = leaf;
  }
  return schema;
}

}  // namespace board_test
