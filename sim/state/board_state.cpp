/*
 * Turns a BoardState into the state file's JSON text and back, and carries the changes of one
 * state into another. Reading goes through StateReader, which walks the document from the root
 * down and stops at the first value it refuses, so a BoardState comes out only when the whole text
 * was accepted. Writing uses the same key constants, so a renamed key changes both directions
 * together. merge_changes works on states in memory and touches no text.
 */
#include "sim/state/board_state.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "sim/state/byte_blocks.h"
#include "sim/state/located_json.h"
#include "sim/state/state_text.h"

namespace sim {
namespace {

constexpr const char *kVariablesKey = "variables";
constexpr const char *kNameKey = "name";
constexpr const char *kGuidKey = "guid";
constexpr const char *kDataKey = "data";
constexpr const char *kCmosKey = "cmos";
constexpr const char *kResetsKey = "resets";
constexpr const char *kCauseKey = "cause";
constexpr const char *kTimeKey = "time_ms";
constexpr const char *kRunKey = "run";
constexpr int kIndent = 2;
constexpr const char *kStateWhat = "the state";
// The document, the variables array, a variable object.
constexpr std::size_t kStateDepth = 3;

// Reads the document and throws LineError at the value that is wrong.
class StateReader : DocumentReader {
 public:
  StateReader(const LocatedJson &document, const VariableSizes &shipped)
      : DocumentReader(document), shipped_(shipped) {}

  BoardState read() const {
    const Pointer root;
    expect_object(root, kStateWhat);
    expect_keys(root, {kVariablesKey, kCmosKey, kResetsKey}, kStateWhat);
    BoardState state;
    const Pointer variables = member(root, kVariablesKey, kStateWhat);
    if (!at(variables).is_array()) fail(variables, "\"variables\" is not an array");
    // Indexes count from 0 and go into the messages, so the second variable in the file is
    // reported as "variable 1".
    for (std::size_t index = 0; index < at(variables).size(); ++index) {
      const Pointer variable = variables / index;
      auto [name, bytes] = read_variable(variable, index);
      // The key holds the name and the GUID together. emplace keeps the entry it already has and
      // returns false for an equal key, so a repeated variable is refused and does not silently
      // win or lose.
      if (!state.variables.emplace(name, std::move(bytes)).second)
        fail(variable, "variable " + std::to_string(index) + " is given twice");
    }
    const Pointer cmos = member(root, kCmosKey, kStateWhat);
    std::optional<std::vector<std::uint8_t>> cmos_bytes = parse_hex(string_at(cmos, "\"cmos\""));
    // kCmosSize is also the length of the array copied into below, so this check keeps the copy
    // within its bounds.
    if (!cmos_bytes || cmos_bytes->size() != kCmosSize)
      fail(cmos, "\"cmos\" is not " + std::to_string(kCmosSize) + " bytes in hex");
    std::copy(cmos_bytes->begin(), cmos_bytes->end(), state.cmos.begin());
    // The writer leaves this key out for a board without resets, so its absence reads as an empty
    // list.
    if (at(root).contains(kResetsKey)) state.resets = read_resets(root / kResetsKey);
    return state;
  }

 private:
  std::pair<VariableName, std::vector<std::uint8_t>> read_variable(const Pointer &variable,
                                                                   std::size_t index) const {
    const std::string what = "variable " + std::to_string(index);
    expect_object(variable, what);
    expect_keys(variable, {kNameKey, kGuidKey, kDataKey}, what);
    const Pointer name = member(variable, kNameKey, what);
    const Pointer guid = member(variable, kGuidKey, what);
    const Pointer data = member(variable, kDataKey, what);
    const std::string &name_text = string_at(name, what + ": \"name\"");
    if (name_text.empty()) fail(name, what + ": \"name\" is empty");
    std::optional<Guid> guid_value = parse_guid(string_at(guid, what + ": \"guid\""));
    if (!guid_value) fail(guid, what + ": \"guid\" is not a GUID (XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX)");
    std::optional<std::vector<std::uint8_t>> bytes = parse_hex(string_at(data, what + ": \"data\""));
    if (!bytes) fail(data, what + ": \"data\" is not bytes in hex");
    // The lookup in shipped_ needs the name in the key's UTF-16 form; name_text stays in UTF-8 for
    // the message.
    VariableName variable_name{utf16_text(name_text), *guid_value};
    const auto firmware_size = shipped_.find(variable_name);
    // A shipped variable must have exactly the firmware's size, whatever that size is. The range
    // below is not applied to it.
    if (firmware_size != shipped_.end() && bytes->size() != firmware_size->second) {
      fail(data, what + ": \"data\" is " + std::to_string(bytes->size()) + " bytes, the firmware's \"" +
                     name_text + "\" " + std::to_string(firmware_size->second));
    }
    // For a variable that is not shipped, 1 and 65536 bytes pass, while 0 and 65537 are refused.
    if (firmware_size == shipped_.end() && (bytes->empty() || bytes->size() > kLargestVariableSize)) {
      fail(data, what + ": \"data\" is " + std::to_string(bytes->size()) + " bytes, not 1 to " +
                     std::to_string(kLargestVariableSize));
    }
    return {std::move(variable_name), std::move(*bytes)};
  }

  std::vector<BoardReset> read_resets(const Pointer &resets) const {
    if (!at(resets).is_array()) fail(resets, "\"resets\" is not an array");
    std::vector<BoardReset> read;
    for (std::size_t index = 0; index < at(resets).size(); ++index) {
      const Pointer reset = resets / index;
      const std::string what = "reset " + std::to_string(index);
      expect_object(reset, what);
      expect_keys(reset, {kCauseKey, kTimeKey, kRunKey}, what);
      const Pointer cause = member(reset, kCauseKey, what);
      const Pointer time = member(reset, kTimeKey, what);
      std::optional<ResetCause> cause_value = parse_reset_cause(string_at(cause, what + ": \"cause\""));
      if (!cause_value) fail(cause, what + ": \"cause\" names no reset cause");
      // The JSON library keeps only a non-negative integer that fits 64 bits as unsigned, so 30000
      // passes, and -1, 1.5 and "30000" are refused. This makes the conversion to std::uint64_t
      // below exact.
      if (!at(time).is_number_unsigned()) fail(time, what + ": \"time_ms\" is not a whole number");
      std::string run;
      // A reset without this key gets an empty run, which the writer leaves out again, so such a
      // reset survives a read and a write unchanged.
      if (at(reset).contains(kRunKey)) run = string_at(reset / kRunKey, what + ": \"run\"");
      read.push_back({at(time).get<std::uint64_t>(), *cause_value, std::move(run)});
    }
    return read;
  }

  const VariableSizes &shipped_;
};

}  // namespace

std::string state_file_text(const BoardState &state) {
  // Made an array explicitly, because a default JSON value is null: a state without variables
  // would be written as null, which the reader refuses.
  nlohmann::ordered_json variables = nlohmann::ordered_json::array();
  for (const auto &[name, bytes] : state.variables) {
    variables.push_back(
        {{kNameKey, utf8_text(name.name)}, {kGuidKey, guid_text(name.guid)}, {kDataKey, hex_text(bytes)}});
  }
  // ordered_json keeps the keys in the order they are given here, and the variables come in the
  // map's order, so equal states give equal text.
  nlohmann::ordered_json file{{kVariablesKey, variables}, {kCmosKey, hex_text(state.cmos)}};
  if (!state.resets.empty()) {
    nlohmann::ordered_json resets = nlohmann::ordered_json::array();
    for (const BoardReset &reset : state.resets) {
      nlohmann::ordered_json written{{kCauseKey, reset_cause_text(reset.cause)}, {kTimeKey, reset.time_ms}};
      if (!reset.run.empty()) written[kRunKey] = reset.run;
      resets.push_back(written);
    }
    file[kResetsKey] = resets;
  }
  return file.dump(kIndent) + '\n';
}

BoardState parse_state_file(std::string_view text, const VariableSizes &shipped) {
  // The document and the reader are temporaries that live until read() has returned. The reader
  // keeps a reference to the sizes, so it must not be kept beyond this call.
  return StateReader(LocatedJson(text, kStateDepth), shipped).read();
}

void merge_changes(const BoardState &before, const BoardState &after, BoardState &into) {
  merge_blocks(before.variables, after.variables, into.variables);
  for (std::size_t at = 0; at < kCmosSize; ++at) {
    // With 10 before, 12 after and 20 in `into`, the byte becomes 12. With 10 both before and
    // after, the 20 stays.
    if (before.cmos[at] != after.cmos[at]) into.cmos[at] = after.cmos[at];
  }
  // Takes it that `after` begins with the resets of `before`: with 2 before and 3 after, only the
  // third is appended. When `after` is no longer than `before`, nothing is added, and the resets
  // already in `into` are never removed.
  if (after.resets.size() > before.resets.size())
    into.resets.insert(into.resets.end(),
                       after.resets.begin() + static_cast<std::ptrdiff_t>(before.resets.size()),
                       after.resets.end());
}

}  // namespace sim
