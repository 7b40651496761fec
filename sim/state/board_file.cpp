/*
 * Turns a board directory's JSON board file into a BoardDescription, builds the current board from
 * it, and saves the board's changes and faults back to the directory. BoardFileReader walks the
 * document against the table from board_file_keys(): each value is checked and then stored, and
 * checks across several keys follow once the whole document is read. A refusal is thrown as a
 * LineError carrying the line of the offending value. Loading and saving each hold the directory's
 * lock while they combine the description, the saved state and the fault record.
 */
#include "sim/state/board_file.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <string>

#include "sim/board/memory_map.h"
#include "sim/board/port_map.h"
#include "sim/board/scenarios.h"
#include "sim/chipset/smbus_controller.h"
#include "sim/state/board_directory.h"
#include "sim/state/board_file_keys.h"
#include "sim/state/fault_record.h"
#include "sim/state/located_file.h"
#include "sim/state/located_json.h"
#include "sim/state/replayed_answers_file.h"

namespace sim {
namespace {

using nlohmann::json;
using Pointer = json::json_pointer;

// The key an editor adds to name the schema a file follows.
constexpr std::string_view kSchemaKey = "/$schema";
// These pointers serve to ask whether the file itself sets a value, which the description alone
// cannot tell from a default, and to name the key in messages.
constexpr std::string_view kPoolPointer = "/memory/allocation_pool";
constexpr std::string_view kSmbusBasePointer = "/board/smbus_base";
constexpr std::string_view kRecordedAnswersPointer = "/recorded/answers";

const BoardFileKey *find_key(const std::string &pointer) {
  for (const BoardFileKey &key : board_file_keys()) {
    if (key.pointer == pointer) return &key;
  }
  return nullptr;
}

// A pointer that holds keys rather than being one: "/processor".
bool is_group(const std::string &pointer) {
  // The added slash makes whole names match: "/proc" is no group merely because "/processor/..."
  // keys exist.
  for (const BoardFileKey &key : board_file_keys()) {
    if (key.pointer.starts_with(pointer + "/")) return true;
  }
  return false;
}

// "0x" and one to 15 hex digits, so that the value fits an int64_t.
bool is_hex_text(const std::string &text) {
  constexpr std::size_t kPrefixLength = 2;
  constexpr std::size_t kMostDigits = 15;
  // The min keeps the subtraction from wrapping round on text shorter than the prefix: "0" counts
  // as no digits.
  const std::size_t digits = text.size() - std::min(text.size(), kPrefixLength);
  // The prefix test has to come first, since it ensures that begin() + 2 lies within the text.
  return text.starts_with("0x") && digits >= 1 && digits <= kMostDigits &&
         std::all_of(text.begin() + kPrefixLength, text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The integer a number or a "0x..." string holds, when it is one.
std::optional<std::int64_t> integer_of(const json &value) {
  if (value.is_string()) {
    if (!is_hex_text(value.get<std::string>())) return std::nullopt;
    return key_integer(value);
  }
  // is_number_integer is true for unsigned values too, so they are handled first. Without the
  // limit, 9223372036854775808 would turn negative in the conversion and could pass a key's
  // minimum.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return value.get<std::int64_t>();
  }
  // A number written with a fraction or an exponent, even 1.0, is a float to the parser and is
  // refused.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// What is wrong with an integer for the key; empty when nothing is.
std::string integer_fault(const BoardFileKey &key, const json &value) {
  const std::optional<std::int64_t> number = integer_of(value);
  if (!number) return "must be an integer (a number, or hex digits after \"0x\" in a string)";
  if (*number < key.minimum || *number > key.maximum)
    return value.dump() + " is out of range: " + std::to_string(key.minimum) + " to " +
           std::to_string(key.maximum);
  // Zero passes for any multiple. The divisor must not be zero, so a key without such a rule needs
  // 1 here.
  if (*number % key.multiple_of != 0)
    return value.dump() + " is not a multiple of " + std::to_string(key.multiple_of);
  return "";
}

std::string choice_fault(const BoardFileKey &key, const json &value) {
  // A value that is not a string gets the same message as an unknown choice. The comparison is
  // case-sensitive.
  if (value.is_string()) {
    for (const std::string &choice : key.choices) {
      if (choice == value.get<std::string>()) return "";
    }
  }
  std::string names;
  for (const std::string &choice : key.choices) names += (names.empty() ? "" : ", ") + ("\"" + choice + "\"");
  return "must be one of " + names;
}

// The levels of objects and arrays a file may nest: the document, the
// groups of the deepest key, and the key's own array.
std::size_t board_file_depth() {
  std::size_t deepest = 0;
  for (const BoardFileKey &key : board_file_keys()) {
    // The last slash leads to the key itself, the others to groups. An integer list at "/a/b/c"
    // has three slashes, so two groups, and needs 1 + 2 + 1 = 4 levels.
    const auto groups = static_cast<std::size_t>(std::count(key.pointer.begin(), key.pointer.end(), '/') - 1);
    deepest = std::max(deepest, 1 + groups + (key.kind == KeyKind::kIntegerList ? 1 : 0));
  }
  return deepest;
}

// Reads one document: read() fills description_ in place, so a reader is meant for a single call.
class BoardFileReader {
 public:
  explicit BoardFileReader(std::string_view text) : document_(text, board_file_depth()) {}

  BoardDescription read() {
    if (!document_.value().is_object()) fail("", "the board file must be one JSON object");
    read_group(Pointer(), document_.value());
    // These checks compare values that may come from different keys, so they wait until every key
    // has been stored.
    check_allocation_pool();
    check_smbus_ports();
    check_recorded_answers();
    // The mailbox offers the domains the processor has.
    description_.scenario = with_processor(description_.scenario.processor, description_.scenario);
    return description_;
  }

 private:
  [[noreturn]] void fail(const std::string &pointer, const std::string &what) const {
    throw LineError(document_.line_of(Pointer(pointer)), (pointer.empty() ? "/" : pointer) + ": " + what);
  }

  void read_group(const Pointer &group, const json &object) {
    for (const auto &[name, value] : object.items()) {
      // The pointer escapes a slash inside a name as "~1", so a key literally named "a/b" cannot
      // pass for "b" in group "a".
      const std::string pointer = (group / name).to_string();
      // The comparison uses the full pointer, so the schema key gets this treatment only at the
      // top level.
      if (pointer == kSchemaKey) {
        if (!value.is_string()) fail(pointer, "must be a string");
      } else if (const BoardFileKey *key = find_key(pointer)) {
        // The setter runs only on a value that passed the check, so it can rely on the kind and
        // range.
        check(*key, value);
        key->set(description_, value);
      } else if (is_group(pointer)) {
        if (!value.is_object()) fail(pointer, "must be an object");
        // The recursion is bounded, because names outside the table's groups are refused before it
        // descends.
        read_group(group / name, value);
      } else {
        fail(pointer, "unknown key");
      }
    }
  }

  void check(const BoardFileKey &key, const json &value) const {
    switch (key.kind) {
      case KeyKind::kBoolean:
        if (!value.is_boolean()) fail(key.pointer, "must be true or false");
        if (key.must_be_true && !value.get<bool>()) fail(key.pointer, "must be true");
        return;
      case KeyKind::kText:
        if (!value.is_string()) fail(key.pointer, "must be a string");
        return;
      case KeyKind::kChoice:
        check_fault(key.pointer, choice_fault(key, value));
        return;
      case KeyKind::kOptionalInteger:
        // Null is a valid value here and skips the integer rules; the setter receives it as it is.
        if (!value.is_null()) check_fault(key.pointer, integer_fault(key, value));
        return;
      case KeyKind::kInteger:
        check_fault(key.pointer, integer_fault(key, value));
        return;
      case KeyKind::kIntegerList:
        check_list(key, value);
        return;
    }
  }

  void check_list(const BoardFileKey &key, const json &value) const {
    if (!value.is_array()) fail(key.pointer, "must be an array of integers");
    // A length of 0 in the table means any number of elements, an empty array included. Each
    // element is then checked under its own pointer, such as "/a/b/2", so the error names the
    // element's line.
    if (key.length != 0 && value.size() != key.length)
      fail(key.pointer, "must hold " + std::to_string(key.length) + " integers");
    for (std::size_t index = 0; index < value.size(); ++index)
      check_fault(key.pointer + "/" + std::to_string(index), integer_fault(key, value[index]));
  }

  // The pool's keys are each in range; together they must place it apart
  // from the board's memory and devices.
  void check_allocation_pool() const {
    const PhysicalRange pool = description_.scenario.allocation_pool;
    // A pool of size 0 occupies nothing, and the default pool is left unchecked when the file does
    // not mention it.
    if (pool.size == 0 || !document_.value().contains(Pointer(std::string(kPoolPointer)))) return;
    for (const PlacedRange &placed : kPlacedRanges) {
      // Both ranges exclude their end, so touching is allowed: a pool at 0x20000000 of size
      // 0x01000000 may be followed directly by a range at 0x21000000.
      if (pool.base < placed.range.base + placed.range.size && placed.range.base < pool.base + pool.size)
        fail(std::string(kPoolPointer), range_text(pool) + " overlaps " + std::string(placed.name) + " (" +
                                            range_text(placed.range) + ")");
    }
  }

  // The controller's ports, placed by the file, must lie apart from the
  // other devices' ports.
  void check_smbus_ports() const {
    if (!document_.value().contains(Pointer(std::string(kSmbusBasePointer)))) return;
    const std::uint16_t base = description_.scenario.smbus_base;
    // Port ranges include their last port, hence the - 1 here and the <= below, where sharing a
    // single port already counts as an overlap.
    const PortRange smbus{base, static_cast<std::uint16_t>(base + kSmbusIoSize - 1)};
    for (const PlacedPorts &placed : kPlacedPorts) {
      if (smbus.first <= placed.ports.last && placed.ports.first <= smbus.last)
        fail(std::string(kSmbusBasePointer), port_range_text(smbus) + " overlaps " +
                                                 std::string(placed.name) + " (" +
                                                 port_range_text(placed.ports) + ")");
    }
  }

  // The answers file lies in the board directory: a name, not a path.
  void check_recorded_answers() const {
    const std::string &name = description_.recorded.answers;
    const std::filesystem::path file(name);
    // "." and ".." have no parent path, so they are refused by name. An empty name passes and
    // means that no answers are replayed.
    if (file.has_parent_path() || file.is_absolute() || name == "." || name == "..")
      fail(std::string(kRecordedAnswersPointer), "\"" + name + "\" must name a file in the board directory");
  }

  void check_fault(const std::string &pointer, const std::string &fault) const {
    if (!fault.empty()) fail(pointer, fault);
  }

  LocatedJson document_;
  BoardDescription description_;
};

// The answers file the board file names, which lies in the directory (the
// reader took only a name).
ReplayedAnswers read_replayed_answers(const std::filesystem::path &directory, const std::string &name) {
  const std::filesystem::path file(name);
  // parse_located_file would give empty answers for an absent file, and the board would then run
  // without its recording unnoticed.
  if (!std::filesystem::exists(directory / file))
    throw BoardStateError((directory / file).string() + ": the recorded answers are gone");
  return parse_located_file(directory / file, parse_replayed_answers, ReplayedAnswers{});
}

}  // namespace

// The reader lives only for this call; the description is returned as a copy.
BoardDescription parse_board_description(std::string_view text) { return BoardFileReader(text).read(); }

BoardDescription read_board_description(const std::filesystem::path &directory) {
  return parse_located_file(directory / kBoardFileName, parse_board_description, BoardDescription{});
}

// The read lock is held to the end, so the description, state and answers belong together.
// load_board takes the read lock again inside it.
Board &load_described_board(const std::filesystem::path &directory) {
  const BoardDirectoryReadLock reading(directory);
  // Parsed before load_board replaces the current board, so a broken board file leaves that board
  // in place.
  const BoardDescription description = read_board_description(directory);
  read_fault_record(directory);  // a broken record stops the run before anything changes
  Board &board = load_board(directory, description.scenario);
  if (!description.recorded.answers.empty())
    board.replayed_answers() = read_replayed_answers(directory, description.recorded.answers);
  apply_knobs(description.knobs, description.scenario, board);
  // Only a board that load_board has just booted gets these knobs; one that was on continues from
  // its saved running state.
  if (powered_on_at_load(directory)) apply_power_on_knobs(description.knobs, description.scenario, board);
  return board;
}

void save_described_board(const std::filesystem::path &directory) {
  // Faults count as well as changes: a board whose state is untouched still has to be saved when
  // it saw any.
  if (!board_changed(directory) && !has_faults(board(), read_board_description(directory).scenario.firmware))
    return;
  const BoardDirectoryLock lock(directory);
  DirectoryCommit commit(lock);
  save_described_board(commit);
  commit.commit();
}

// The caller holds the lock and makes the commit. save_board may find nothing to stage, and the
// faults are recorded all the same.
void save_described_board(DirectoryCommit &commit) {
  read_fault_record(commit.directory());  // a broken record stops the save before anything is written
  save_board(commit);
  record_faults(commit, board(), read_board_description(commit.directory()).scenario.firmware);
}

}  // namespace sim
