/*
 * Counts each distinct fault of a board in a JSON record kept in its directory. record_faults
 * gathers the run's faults, reads the record, adds to it in memory and stages the whole text with
 * the caller's commit, so the file changes only when that commit does. has_faults uses the same
 * gathering, so both agree on whether there is something to record.
 */
#include "sim/state/fault_record.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "sim/state/board_directory.h"
#include "sim/state/located_file.h"
#include "sim/state/located_json.h"

namespace sim {
namespace {

using nlohmann::json;

constexpr std::string_view kBoardSource = "board";
constexpr std::string_view kFirmwareSource = "firmware";
constexpr const char *kFaultsKey = "faults";
// The document, the faults array, a fault object.
constexpr std::size_t kRecordDepth = 3;

std::vector<SeenFault> parse_record(std::string_view text) {
  const LocatedJson document(text, kRecordDepth);
  // A document that is not an object is turned into null, so the one array test below covers it, a
  // missing key and a value of the wrong type.
  const json &faults = document.value().is_object() ? document.value().value(kFaultsKey, json()) : json();
  if (!faults.is_array()) throw LineError(1, "the record must be an object with the array \"faults\"");
  std::vector<SeenFault> record;
  for (std::size_t index = 0; index < faults.size(); ++index) {
    const json &fault = faults[index];
    if (!fault.is_object() || !fault.value("source", json()).is_string() ||
        !fault.value("what", json()).is_string() || !fault.value("count", json()).is_number_unsigned()) {
      throw LineError(document.line_of(json::json_pointer("/faults/" + std::to_string(index))),
                      "a fault must have the strings \"source\" and \"what\" and a \"count\"");
    }
    // The types were checked above, so these implicit conversions from JSON cannot throw.
    record.push_back({fault["source"], fault["what"], fault["count"]});
  }
  return record;
}

// Source and text together identify a fault. If the record holds "board" with "x" 2 times, another
// such fault makes it 3, while "firmware" with "x" starts its own entry at 1. New entries go to
// the end, which keeps the oldest first.
void add(std::vector<SeenFault> &record, std::string_view source, const std::string &what) {
  for (SeenFault &seen : record) {
    if (seen.source == source && seen.what == what) {
      ++seen.count;
      return;
    }
  }
  record.push_back({std::string(source), what, 1});
}

std::string record_text(const std::vector<SeenFault> &record) {
  nlohmann::ordered_json faults = nlohmann::ordered_json::array();
  for (const SeenFault &seen : record)
    faults.push_back({{"source", seen.source}, {"what", seen.what}, {"count", seen.count}});
  return nlohmann::ordered_json{{kFaultsKey, faults}}.dump(2) + "\n";
}

}  // namespace

std::vector<SeenFault> read_fault_record(const std::filesystem::path &directory) {
  return parse_located_file(directory / kFaultRecordFileName, parse_record, std::vector<SeenFault>{});
}

namespace {

// The faults the board saw in this run, each with where it came from.
std::vector<std::pair<std::string_view, std::string>> faults_seen(Board &board, bool with_firmware) {
  // The sources are views of constants and stay valid after the return; the texts are held as
  // strings of their own.
  std::vector<std::pair<std::string_view, std::string>> seen;
  for (const Fault &fault : board.log().of<Fault>()) seen.emplace_back(kBoardSource, fault.what);
  if (with_firmware) {
    for (const std::string &error : board.firmware().errors().entries())
      seen.emplace_back(kFirmwareSource, error);
  }
  return seen;
}

}  // namespace

bool has_faults(Board &board, bool with_firmware) { return !faults_seen(board, with_firmware).empty(); }

void record_faults(DirectoryCommit &commit, Board &board, bool with_firmware) {
  const auto seen = faults_seen(board, with_firmware);
  // A run without faults returns before the record is read, so it neither stages a file nor fails
  // on a broken record.
  if (seen.empty()) return;
  // A broken record throws here, before stage() is reached. The read sees the file on disk and not
  // what is staged, so a second call before commit() replaces the first call's result and does not
  // add to it.
  std::vector<SeenFault> record = read_fault_record(commit.directory());
  for (const auto &[source, what] : seen) add(record, source, what);
  commit.stage(kFaultRecordFileName, record_text(record));
}

}  // namespace sim
