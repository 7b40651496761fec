/*
 * Turns a board state into JSON text and back. Reading goes through StateReader, which addresses
 * each value by JSON pointer, checks its type before using it, and turns the pointer of a wrong
 * value into a line number for the error. Writing uses the same key constants, so a key changes on
 * both sides at once. Nothing is returned from a read unless the whole document passes.
 */
#include "sim/state/board_state.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "sim/state/located_json.h"
#include "sim/state/state_text.h"

namespace sim {
namespace {

using Pointer = nlohmann::json::json_pointer;

constexpr const char *kVariablesKey = "variables";
constexpr const char *kNameKey = "name";
constexpr const char *kGuidKey = "guid";
constexpr const char *kDataKey = "data";
constexpr const char *kCmosKey = "cmos";
constexpr const char *kResetsKey = "resets";
constexpr const char *kCauseKey = "cause";
constexpr const char *kTimeKey = "time_ms";
constexpr int kIndent = 2;
constexpr const char *kStateWhat = "the state";

// Reads the document and throws LineError at the value that is wrong.
class StateReader {
 public:
  // Keeps a reference only, so the document must outlive the reader.
  explicit StateReader(const LocatedJson &document) : document_(document) {}

  BoardState read() const {
    const Pointer root;
    expect_object(root, kStateWhat);
    BoardState state;
    const Pointer variables = member(root, kVariablesKey, kStateWhat);
    // Checked before size() is used: a JSON null has size 0 and would otherwise pass as an empty
    // list.
    if (!at(variables).is_array()) fail(variables, "\"variables\" is not an array");
    for (std::size_t index = 0; index < at(variables).size(); ++index) {
      const Pointer variable = variables / index;
      auto [name, bytes] = read_variable(variable, index);
      // emplace leaves an existing entry alone and reports false, so a repeated name and GUID pair
      // is an error instead of one value silently winning.
      if (!state.variables.emplace(name, std::move(bytes)).second)
        fail(variable, "variable " + std::to_string(index) + " is given twice");
    }
    const Pointer cmos = member(root, kCmosKey, kStateWhat);
    std::optional<std::vector<std::uint8_t>> cmos_bytes = parse_hex(string_at(cmos, "\"cmos\""));
    // The size must match exactly, since the copy below fills a fixed array and does no bounds
    // check of its own.
    if (!cmos_bytes || cmos_bytes->size() != kCmosSize)
      fail(cmos, "\"cmos\" is not " + std::to_string(kCmosSize) + " bytes in hex");
    std::copy(cmos_bytes->begin(), cmos_bytes->end(), state.cmos.begin());
    // The writer leaves this key out when there are no resets, so its absence means an empty
    // record.
    if (at(root).contains(kResetsKey)) state.resets = read_resets(root / kResetsKey);
    return state;
  }

 private:
  std::pair<VariableName, std::vector<std::uint8_t>> read_variable(const Pointer &variable,
                                                                   std::size_t index) const {
    // Names the entry by its index from 0, as in "variable 2", since its own name may be what is
    // missing.
    const std::string what = "variable " + std::to_string(index);
    expect_object(variable, what);
    const Pointer name = member(variable, kNameKey, what);
    const Pointer guid = member(variable, kGuidKey, what);
    const Pointer data = member(variable, kDataKey, what);
    const std::string &name_text = string_at(name, what + ": \"name\"");
    if (name_text.empty()) fail(name, what + ": \"name\" is empty");
    std::optional<Guid> guid_value = parse_guid(string_at(guid, what + ": \"guid\""));
    if (!guid_value) fail(guid, what + ": \"guid\" is not a GUID (XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX)");
    std::optional<std::vector<std::uint8_t>> bytes = parse_hex(string_at(data, what + ": \"data\""));
    if (!bytes) fail(data, what + ": \"data\" is not bytes in hex");
    return {{utf16_text(name_text), *guid_value}, std::move(*bytes)};
  }

  std::vector<BoardReset> read_resets(const Pointer &resets) const {
    if (!at(resets).is_array()) fail(resets, "\"resets\" is not an array");
    std::vector<BoardReset> read;
    for (std::size_t index = 0; index < at(resets).size(); ++index) {
      // Appends the index to the pointer, so the second entry is "/resets/1" and an error leads to
      // that entry's line.
      const Pointer reset = resets / index;
      const std::string what = "reset " + std::to_string(index);
      expect_object(reset, what);
      const Pointer cause = member(reset, kCauseKey, what);
      const Pointer time = member(reset, kTimeKey, what);
      std::optional<ResetCause> cause_value = parse_reset_cause(string_at(cause, what + ": \"cause\""));
      if (!cause_value) fail(cause, what + ": \"cause\" names no reset cause");
      // Refuses negative numbers and fractions: 30000 passes, while -1 and 30000.0 do not.
      if (!at(time).is_number_unsigned()) fail(time, what + ": \"time_ms\" is not a whole number");
      read.push_back({at(time).get<std::uint64_t>(), *cause_value});
    }
    return read;
  }

  const nlohmann::json &at(const Pointer &where) const { return document_.value().at(where); }

  void expect_object(const Pointer &where, const std::string &what) const {
    if (!at(where).is_object()) fail(where, what + " is not a JSON object");
  }

  // The pointer of the object's member; throws when it has none.
  Pointer member(const Pointer &object, const char *key, const std::string &what) const {
    // Testing first makes a missing key a LineError at the enclosing object, as the key itself has
    // no line to report.
    if (!at(object).contains(key)) fail(object, what + " has no \"" + std::string(key) + "\"");
    return object / key;
  }

  // The reference points into the document, so no string is copied.
  const std::string &string_at(const Pointer &where, const std::string &what) const {
    if (!at(where).is_string()) fail(where, what + " is not a string");
    return at(where).get_ref<const std::string &>();
  }

  [[noreturn]] void fail(const Pointer &where, const std::string &message) const {
    throw LineError(document_.line_of(where), message);
  }

  const LocatedJson &document_;
};

}  // namespace

std::string state_file_text(const BoardState &state) {
  // ordered_json keeps keys in the order they are inserted; plain json would sort them by name.
  nlohmann::ordered_json variables = nlohmann::ordered_json::array();
  for (const auto &[name, bytes] : state.variables) {
    // The library reads a braced list of pairs that each begin with a string as an object, so each
    // push adds one object, not an array of arrays.
    variables.push_back(
        {{kNameKey, utf8_text(name.name)}, {kGuidKey, guid_text(name.guid)}, {kDataKey, hex_text(bytes)}});
  }
  nlohmann::ordered_json file{{kVariablesKey, variables}, {kCmosKey, hex_text(state.cmos)}};
  if (!state.resets.empty()) {
    nlohmann::ordered_json resets = nlohmann::ordered_json::array();
    for (const BoardReset &reset : state.resets)
      resets.push_back({{kCauseKey, reset_cause_text(reset.cause)}, {kTimeKey, reset.time_ms}});
    file[kResetsKey] = resets;
  }
  return file.dump(kIndent) + '\n';
}

// The temporary document lives until the end of this full expression, and the returned state holds
// its own copies.
BoardState parse_state_file(std::string_view text) { return StateReader(LocatedJson(text)).read(); }

}  // namespace sim
