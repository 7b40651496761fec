#include "sim/state/fault_record.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "sim/state/board_directory.h"
#include "sim/state/file_io.h"
#include "sim/state/located_json.h"

namespace sim {
namespace {

using nlohmann::json;

constexpr std::string_view kBoardSource = "board";
constexpr std::string_view kFirmwareSource = "firmware";
constexpr const char *kFaultsKey = "faults";

std::vector<SeenFault> parse_record(std::string_view text) {
  const LocatedJson document(text);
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
    record.push_back({fault["source"], fault["what"], fault["count"]});
  }
  return record;
}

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
  const std::filesystem::path file = directory / kFaultRecordFileName;
  const std::optional<std::string> text = read_file_if_present(file);
  if (!text) return {};
  try {
    return parse_record(*text);
  } catch (const LineError &error) {
    throw BoardStateError(file.string() + ":" + std::to_string(error.line()) + ": " + error.what());
  }
}

void record_faults(const std::filesystem::path &directory, Board &board, bool with_firmware) {
  std::vector<SeenFault> record = read_fault_record(directory);
  std::uint64_t added = 0;
  for (const Fault &fault : board.log().of<Fault>()) {
    add(record, kBoardSource, fault.what);
    ++added;
  }
  const std::vector<std::string> errors =
      with_firmware ? board.firmware().errors().entries() : std::vector<std::string>();
  for (const std::string &error : errors) {
    add(record, kFirmwareSource, error);
    ++added;
  }
  if (added == 0) return;
  std::filesystem::create_directories(directory);
  replace_file(directory / kFaultRecordFileName, record_text(record));
}

}  // namespace sim
