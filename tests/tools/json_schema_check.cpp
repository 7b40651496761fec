/*
 * Walks a schema and a document side by side and collects what does not match as text with a path,
 * going on after a mismatch. schema_errors starts one Checker at the empty path; check goes
 * through the keywords of a schema object and hands those it knows to check_word, which calls
 * check again for nested schemas with a longer path. The root schema stays the same throughout,
 * because $ref is looked up there whichever part is being checked. Keywords for objects, arrays or
 * numbers pass over other kinds of value, so it takes type to reject those.
 */
#include "json_schema_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

namespace tool_test {

namespace {

using Json = nlohmann::json;

// A word listed here needs its own branch in check_word: without one it would run through the
// chain there and be accepted unchecked.
const std::set<std::string_view> kWords{"$ref",  "anyOf",      "type",     "enum",
                                        "const", "properties", "required", "additionalProperties",
                                        "items", "minimum",    "maximum"};
// Keywords that say nothing about a document.
const std::set<std::string_view> kNotes{"$schema", "$defs", "title", "description"};
constexpr std::string_view kDefinitions = "#/$defs/";

// A float without a fraction counts as an integer, so 2.0 passes and 2.5 does not. An unknown type
// name matches no value and so shows up as an error.
bool has_type(const Json &value, const std::string &type) {
  if (type == "integer")
    return value.is_number_integer() || (value.is_number_float() && value == std::floor(value.get<double>()));
  if (type == "number") return value.is_number();
  if (type == "string") return value.is_string();
  if (type == "boolean") return value.is_boolean();
  if (type == "null") return value.is_null();
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  return false;
}

class Checker {
 public:
  explicit Checker(const Json &root) : root_(root) {}

  void check(const Json &schema, const Json &value, const std::string &at) {
    for (const auto &[word, argument] : schema.items()) {
      if (kNotes.contains(word)) continue;
      if (!kWords.contains(word)) {
        fail(at, "the schema's keyword " + word + " is not checked");
        continue;
      }
      check_word(word, argument, schema, value, at);
    }
  }

  std::vector<std::string> errors;

 private:
  void fail(const std::string &at, const std::string &what) {
    errors.push_back((at.empty() ? "/" : at) + ": " + what);
  }

  void check_word(const std::string &word, const Json &argument, const Json &schema, const Json &value,
                  const std::string &at) {
    if (word == "$ref") {
      const std::string name = argument.get<std::string>();
      // The prefix is tested first because substr throws when the name is shorter than the prefix.
      // "#/$defs/item" is looked up as "item".
      if (!name.starts_with(kDefinitions) || !root_["$defs"].contains(name.substr(kDefinitions.size()))) {
        fail(at, "no definition " + name);
        return;
      }
      check(root_["$defs"][name.substr(kDefinitions.size())], value, at);
    } else if (word == "anyOf") {
      const bool any = std::any_of(argument.begin(), argument.end(), [&](const Json &choice) {
        // Each choice gets a Checker of its own, so that the errors of a choice that does not fit
        // stay out of this one's list.
        Checker alone(root_);
        alone.check(choice, value, at);
        return alone.errors.empty();
      });
      if (!any) fail(at, "matches none of anyOf");
    } else if (word == "type") {
      // A single type name becomes a list of one, so both spellings take the same path.
      const Json types = argument.is_array() ? argument : Json::array({argument});
      if (std::none_of(types.begin(), types.end(),
                       [&](const Json &type) { return has_type(value, type.get<std::string>()); }))
        fail(at, value.dump() + " is not of type " + argument.dump());
    } else if (word == "enum") {
      if (std::find(argument.begin(), argument.end(), value) == argument.end())
        fail(at, value.dump() + " is not one of " + argument.dump());
    } else if (word == "const") {
      if (value != argument) fail(at, value.dump() + " is not " + argument.dump());
    } else if (word == "minimum") {
      // The bound itself is allowed: with a minimum of 5, 5 passes and 4 fails.
      if (value.is_number() && value < argument) fail(at, value.dump() + " is below " + argument.dump());
    } else if (word == "maximum") {
      if (value.is_number() && value > argument) fail(at, value.dump() + " is above " + argument.dump());
    } else if (word == "items") {
      if (!value.is_array()) return;
      for (std::size_t index = 0; index < value.size(); ++index)
        check(argument, value[index], at + "/" + std::to_string(index));
    } else if (word == "required") {
      if (!value.is_object()) return;
      for (const Json &key : argument)
        if (!value.contains(key.get<std::string>())) fail(at, "no key " + key.get<std::string>());
    } else if (word == "properties") {
      if (!value.is_object()) return;
      // Goes by the document's keys, so a key that is absent is no error here; required reports
      // that.
      for (const auto &[key, part] : value.items())
        if (argument.contains(key)) check(argument[key], part, at + "/" + key);
    } else if (word == "additionalProperties") {
      if (!value.is_object()) return;
      // Reads the neighbouring keyword. With properties naming only a, additionalProperties false
      // and the document {"a": 1, "b": 2}, only b is reported. Without properties, every key
      // counts as additional.
      const Json known = schema.value("properties", Json::object());
      for (const auto &[key, part] : value.items()) {
        if (known.contains(key)) continue;
        if (argument.is_boolean()) {
          if (!argument.get<bool>()) fail(at, "a key the schema does not have: " + key);
        } else {
          check(argument, part, at + "/" + key);
        }
      }
    }
  }

  // A reference, so the root schema must outlive the Checker.
  const Json &root_;
};

}  // namespace

std::vector<std::string> schema_errors(const Json &root, const Json &schema, const Json &document) {
  Checker checker(root);
  checker.check(schema, document, "");
  return checker.errors;
}

}  // namespace tool_test
