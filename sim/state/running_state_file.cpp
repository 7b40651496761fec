/*
 * Turns a running state into JSON text and back, and folds the changes of one state into another.
 * Writing builds the JSON tree straight from the register map; reading goes through
 * RunningStateReader, which checks the document from the root inwards and reports a refusal at the
 * value that caused it. Both directions share the key constants, so a changed key alters what is
 * written and what is accepted together. Merging works on the states alone and touches no JSON.
 */
#include "sim/state/running_state_file.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "sim/state/byte_blocks.h"
#include "sim/state/located_json.h"
#include "sim/state/state_text.h"

namespace sim {
namespace {

constexpr const char *kRunningVersionKey = "version";
constexpr const char *kRunningClockKey = "clock_ms";
constexpr const char *kRunningRegistersKey = "registers";
constexpr const char *kBlockKey = "block";
constexpr const char *kBlockDataKey = "data";
constexpr const char *kRunningWhat = "the running state";
// The document, the registers array, a block object.
constexpr std::size_t kRunningStateDepth = 3;
constexpr int kRunningIndent = 2;

class RunningStateReader : DocumentReader {
 public:
  explicit RunningStateReader(const LocatedJson &document) : DocumentReader(document) {}

  RunningState read() const {
    const Pointer root;
    expect_object(root, kRunningWhat);
    expect_keys(root, {kRunningVersionKey, kRunningClockKey, kRunningRegistersKey}, kRunningWhat);
    const Pointer version = member(root, kRunningVersionKey, kRunningWhat);
    // Compared before the clock and the registers are read, so another version is refused as such
    // and not for their values. dump() prints a value of any type: a string "1" is refused too,
    // and shows its quotes in the message.
    if (at(version) != kRunningStateVersion)
      fail(version, "\"version\" is " + at(version).dump() + ", not " + std::to_string(kRunningStateVersion) +
                        ", the version this board reads");
    RunningState state;
    const Pointer clock = member(root, kRunningClockKey, kRunningWhat);
    // False for -1 and for 1.5, so the conversion below can neither wrap nor cut off a fraction.
    if (!at(clock).is_number_unsigned()) fail(clock, "\"clock_ms\" is not a whole number");
    state.clock_ms = at(clock).get<std::uint64_t>();
    const Pointer registers = member(root, kRunningRegistersKey, kRunningWhat);
    if (!at(registers).is_array()) fail(registers, "\"registers\" is not an array");
    for (std::size_t index = 0; index < at(registers).size(); ++index) {
      const Pointer block = registers / index;
      auto [name, bytes] = read_block(block, index);
      // emplace leaves an entry that is already there as it is and returns false, so without this
      // test the second block's bytes would be lost in silence.
      if (!state.registers.emplace(name, std::move(bytes)).second)
        fail(block, "block " + std::to_string(index) + " is given twice");
    }
    return state;
  }

 private:
  // The name comes first because it decides how long the data must be: "3A3A3A3A38383838" is 16
  // digits, so 8 bytes, and passes only for a block of 8 bytes.
  std::pair<std::string, std::vector<std::uint8_t>> read_block(const Pointer &block,
                                                               std::size_t index) const {
    const std::string what = "block " + std::to_string(index);
    expect_object(block, what);
    expect_keys(block, {kBlockKey, kBlockDataKey}, what);
    const Pointer name = member(block, kBlockKey, what);
    const Pointer data = member(block, kBlockDataKey, what);
    const std::string &name_text = string_at(name, what + ": \"block\"");
    const std::optional<std::size_t> size = register_block_size(name_text);
    if (!size) fail(name, what + ": \"" + name_text + "\" names no register block of the board");
    std::optional<std::vector<std::uint8_t>> bytes = parse_hex(string_at(data, what + ": \"data\""));
    if (!bytes) fail(data, what + ": \"data\" is not bytes in hex");
    if (bytes->size() != *size)
      fail(data, what + ": \"data\" is " + std::to_string(bytes->size()) + " bytes, \"" + name_text + "\" " +
                     std::to_string(*size));
    return {name_text, std::move(*bytes)};
  }
};

}  // namespace

std::string running_state_text(const RunningState &state) {
  // Made an array from the start: with no blocks to push, a default value would be written as
  // null, which the reader refuses.
  nlohmann::ordered_json registers = nlohmann::ordered_json::array();
  for (const auto &[name, bytes] : state.registers)
    registers.push_back({{kBlockKey, name}, {kBlockDataKey, hex_text(bytes)}});
  // ordered_json keeps the keys in the order given here; plain json would sort them by name and
  // put the version last.
  return nlohmann::ordered_json{{kRunningVersionKey, kRunningStateVersion},
                                {kRunningClockKey, state.clock_ms},
                                {kRunningRegistersKey, registers}}
             .dump(kRunningIndent) +
         '\n';
}

RunningState parse_running_state(std::string_view text) {
  // The document is a temporary that lives to the end of this expression, so it outlasts read().
  return RunningStateReader(LocatedJson(text, kRunningStateDepth)).read();
}

void merge_running_changes(const RunningState &before, const RunningState &after, RunningState &into) {
  merge_blocks(before.registers, after.registers, into.registers);
  // The clock never goes back: with `into` at 40000 and `after` at 30512 it stays at 40000. The
  // time in `before` plays no part.
  into.clock_ms = std::max(into.clock_ms, after.clock_ms);
}

}  // namespace sim
