/*
 * Turns the catalogue's items, core ratios and sensors into JSON, and the page's JSON requests
 * into writes; of HTTP it knows only the status that an ApiError carries. A write first checks the
 * keys and types of its request, then makes a SaveWatch, writes, and lets outcome_json word the
 * result. No state is kept between calls: each function gets the catalogue and reads from it anew.
 * The sensor list and the samples come from the same walk over the catalogue, so their entries
 * pair up by index.
 */
#include "tools/serve/board_api.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "host/item_text.h"
#include "tools/board/core_ratios.h"
#include "tools/board/item_access.h"
#include "tools/board/save_effect.h"
#include "tools/board/sensor_report.h"
#include "tools/catalogue/display_scale.h"
#include "tools/catalogue/item_json.h"
#include "tools/catalogue/item_text.h"
#include "tools/catalogue/sensor_text.h"
#include "tools/options/sub_values.h"
#include "tools/options/value_argument.h"
#include "tools/text/whole_number.h"

namespace tool::serve {

namespace {

constexpr unsigned kGroupShift = 24;
constexpr std::string_view kValueKey = "value";
constexpr std::string_view kSaveKey = "save";
constexpr std::string_view kApplyKey = "apply";
constexpr std::string_view kCoreKey = "core";
constexpr std::string_view kRatioKey = "ratio";
constexpr std::string_view kEventKey = "event";

std::string group_text(ITEM_ID id) {
  std::ostringstream text;
  // The top byte of the ID as two digits: 0x0B060055 shifted by 24 bits is 0xB, shown as "0x0B".
  // The width holds for the next output only, so it has to stand right before the number.
  text << "0x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << (id >> kGroupShift);
  return text.str();
}

// A reading of the hardware monitor is not a setting, whatever its flags say.
bool is_writable(const ITEM_INFO &info) {
  return (info.flags & (ITEM_FLAG_READ_ONLY | ITEM_FLAG_MONITOR)) == 0;
}

// The values in words as tavrin list shows them, and a setting's range
// ends in its unit, when it has one: a reading's range has no index.
void add_range_texts(Json &item, const ITEM_INFO &info) {
  item["range_text"] = values_text(info);
  if (!has_value_range(info) || (info.flags & ITEM_FLAG_MONITOR) != 0) return;
  // The ends are indexes, not quantities: with a count of 5 they are 0 and 4. When index 0 has no
  // text in a unit, neither key is added.
  if (auto lowest = quantity_text(info, 0)) {
    item["lowest_text"] = *lowest;
    item["highest_text"] = quantity_text(info, info.count - 1).value_or("");
  }
}

// An absent key means false, but a present one must be a real boolean: "true" in quotes, 1 and
// null are all refused.
bool flag_of(const Json &request, std::string_view key) {
  auto found = request.find(key);
  if (found == request.end()) return false;
  if (!found->is_boolean()) throw ApiError(kBadRequest, "\"" + std::string(key) + "\" must be true or false");
  return found->get<bool>();
}

// A key the write does not take is refused rather than ignored: a misspelt
// "save" would otherwise leave the value unsaved without a word.
void refuse_other_keys(const Json &request, std::initializer_list<std::string_view> keys) {
  for (const auto &[key, value] : request.items()) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      throw ApiError(kBadRequest, "unknown key \"" + key + "\"");
  }
}

// With neither flag the result is 0, which write_item passes on as it stands, whereas write_ratio
// insists on one of the two.
std::uint32_t request_bits(const Json &request) {
  return (flag_of(request, kSaveKey) ? ITEM_REQ_SAVE : 0) |
         (flag_of(request, kApplyKey) ? ITEM_REQ_APPLY : 0);
}

// Splits at spaces, a run of them counting as one: " a=1  b=2" gives "a=1" and "b=2", and blank
// text gives nothing. The words are views into the text, so the caller must keep its string alive
// while it uses them.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    // For the last word the end is npos; the length is then larger than what is left, and substr
    // cuts it to the rest of the text.
    words.push_back(text.substr(start, end - start));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  }
  return words;
}

// Reads the item first, because write_sub_values() works from the sub-values it has now. An item
// that reads without them is refused before anything is written.
ITEM_STATUS set_sub_values(const host::Catalogue &catalogue, std::size_t position,
                           const std::vector<std::string_view> &operands, std::uint32_t request) {
  const ItemReading read = read_item(catalogue, position);
  if (!read.sub_values) {
    throw ApiError(kBadRequest,
                   host::id_text(catalogue.describe(position).id) + " has no sub-values: give one value");
  }
  return write_sub_values(catalogue, position, *read.sub_values, operands, request).status;
}

// The status in words, whether it succeeded, and for a save that
// succeeded the note on when it takes effect.
Json outcome_json(std::int32_t status, const SaveWatch &watch, std::uint32_t request) {
  Json outcome{{"status", status_words(status)}, {"ok", host::is_success(status)}};
  if (!host::is_success(status) || (request & ITEM_REQ_SAVE) == 0) return outcome;
  if (std::optional<std::string> note = watch.note((request & ITEM_REQ_APPLY) != 0)) outcome["note"] = *note;
  return outcome;
}

}  // namespace

Json parse_request(const std::string &body) {
  // The false turns exceptions off: broken JSON gives a discarded value, answered below as a 400.
  // A parse exception would reach answer_json as a plain std::exception and come out as a 500.
  Json request = Json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object())
    throw ApiError(kBadRequest, "the body is not a JSON object");
  return request;
}

std::size_t item_position(const host::Catalogue &catalogue, const std::string &text) {
  std::optional<std::size_t> position = whole_number<std::size_t>(text, kDecimalBase);
  // Positions count from 0, so a catalogue of 10 items has 0 to 9. Text that gives no number gets
  // the same 404 as a position past the end.
  if (!position || *position >= catalogue.size()) throw ApiError(kNotFound, "no item at position " + text);
  return *position;
}

// Reads the item at each call. A compound item gets "sub_values" in place of "value", so a user of
// this JSON has to look at which of the two is there.
Json item_json(const host::Catalogue &catalogue, std::size_t position) {
  const ITEM_INFO info = catalogue.describe(position);
  const ItemReading read = read_item(catalogue, position);
  const bool success = host::is_success(read.status.status);
  Json item{{"position", position}};
  add_identity_json(item, info);
  add_description_json(item, info);
  item["writable"] = is_writable(info);
  item["status"] = host::status_text(read.status.status);
  if (read.sub_values) {
    item["sub_values"] = sub_values_json(*read.sub_values, SubValueDetail::brief);
    item["text"] = sub_values_text(*read.sub_values);
  } else {
    item["value"] = value_json(read.status);
    add_quantity_json(item, info, read.status);
    // After a failed read the value word means nothing, so the text is a dash and "status" tells
    // why.
    item["text"] = success ? labelled_value(info, read.status.value) : "-";
  }
  add_range_json(item, info);
  add_range_texts(item, info);
  return item;
}

Json catalogue_json(const host::Catalogue &catalogue) {
  Json groups = Json::array();
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    const std::string group = group_text(catalogue.describe(position).id);
    // Only the last group is compared, which keeps registration order: top bytes 03, 03, 0B, 03
    // make three groups, the last again "0x03". The test for empty must come first, as an empty
    // array has no back().
    if (groups.empty() || groups.back()["group"] != group)
      groups.push_back({{"group", group}, {"items", Json::array()}});
    groups.back()["items"].push_back(item_json(catalogue, position));
  }
  return {{"groups", groups}};
}

// Everything that can be refused from the request's shape is refused before the write. A read-only
// item is answered 409 even when the body is wrong as well.
Json write_item(const host::Catalogue &catalogue, std::size_t position, const Json &request) {
  const ITEM_INFO info = catalogue.describe(position);
  if (!is_writable(info)) throw ApiError(kConflict, host::id_text(info.id) + " is read-only");
  auto value = request.find(kValueKey);
  // The value is text even for a number, so that numbers, quantities, labels and SUB=VALUE words
  // share one form: "5" is taken, a bare 5 is not.
  if (value == request.end() || !value->is_string())
    throw ApiError(kBadRequest, "\"value\" must be a string");
  // Must stay alive until the write is done, since the words below are views into it.
  const std::string text = value->get<std::string>();
  refuse_other_keys(request, {kValueKey, kSaveKey, kApplyKey});
  const std::uint32_t bits = request_bits(request);
  const std::vector<std::string_view> words = words_of(text);
  const SaveWatch watch;
  ITEM_STATUS status{};
  // The first word alone decides which way the text goes. Empty text has no words and is left to
  // value_of to judge.
  if (!words.empty() && sub_value_operand(words.front())) {
    status = set_sub_values(catalogue, position, words, bits);
  } else {
    // value_of gets the whole text rather than the words, so spaces inside a label survive. It
    // runs before the write is called, and when it throws the item is untouched.
    status = catalogue.write(position, value_of(text, info), bits);
  }
  Json answer = outcome_json(status.status, watch, bits);
  // Read again after the write, whether that succeeded or not, so the answer shows what the item
  // holds now and not what was asked for.
  answer["item"] = item_json(catalogue, position);
  return answer;
}

Json ratios_json(const host::Catalogue &catalogue) {
  Json cores = Json::array();
  // A core whose ratio is not known stays in the list with null.
  for (const CoreRatio &core : read_core_ratios(catalogue))
    cores.push_back(
        {{"core", core_name_text(core.core)}, {"ratio", core.ratio ? Json(*core.ratio) : Json()}});
  Json ranges = Json::object();
  for (const CoreKind *kind : {&kPerformanceCores, &kEfficientCores}) {
    const RatioRange range = ratio_range(catalogue, *kind);
    ranges[std::string(1, kind->letter)] = {{"lowest", range.lowest}, {"highest", range.highest}};
  }
  return {{"cores", cores}, {"ranges", ranges}};
}

// Unlike write_item, it sends save and apply as two separate writes, and it answers without
// reading the ratio back.
Json write_ratio(const host::Catalogue &catalogue, const Json &request) {
  auto core_text = request.find(kCoreKey);
  auto ratio = request.find(kRatioKey);
  // The ratio must be a JSON integer: "55" in quotes and 55.0 are both refused.
  if (core_text == request.end() || !core_text->is_string() || ratio == request.end() ||
      !ratio->is_number_integer()) {
    throw ApiError(kBadRequest, "give \"core\" as P0 to P7 or E0 to E7 and \"ratio\" as a whole number");
  }
  const std::optional<CoreName> core = parse_core_name(core_text->get<std::string>());
  if (!core) throw ApiError(kBadRequest, "invalid core '" + core_text->get<std::string>() + "'");
  refuse_other_keys(request, {kCoreKey, kRatioKey, kSaveKey, kApplyKey});
  const bool save = flag_of(request, kSaveKey);
  const bool apply = flag_of(request, kApplyKey);
  if (!save && !apply) throw ApiError(kBadRequest, "give \"save\", \"apply\" or both");
  // Taken at 64 bits and checked before it is narrowed: cut to a byte first, 300 would pass as 44.
  // An integer too large for the signed type turns negative here and is refused as well.
  const auto value = ratio->get<std::int64_t>();
  if (value < 0 || value > UINT8_MAX)
    throw ApiError(kBadRequest, "the ratio is a whole number from 0 to 255");
  try {
    check_core_ratio(catalogue, *core, static_cast<std::int32_t>(value));
  } catch (const std::runtime_error &error) {
    // Rethrown as a 400, since the fault is in the request; a plain runtime_error would be
    // answered as a server error.
    throw ApiError(kBadRequest, error.what());
  }
  const SaveWatch watch;
  // Starting from success lets an apply without a save go ahead. With both, the save goes first
  // and the apply follows only if it succeeded, so the status answered is that of the last write
  // made.
  std::int32_t status = STS_SUCCESS;
  if (save) status = set_core_ratio(catalogue, *core, static_cast<std::int32_t>(value), ITEM_REQ_SAVE);
  if (apply && host::is_success(status))
    status = set_core_ratio(catalogue, *core, static_cast<std::int32_t>(value), ITEM_REQ_APPLY);
  return outcome_json(status, watch, (save ? ITEM_REQ_SAVE : 0) | (apply ? ITEM_REQ_APPLY : 0));
}

sim::ResetCause power_event_cause(const Json &request) {
  refuse_other_keys(request, {kEventKey});
  auto event = request.find(kEventKey);
  // The comparison is with the JSON value itself: a number or null is simply unequal and falls
  // through to the error, with no type check needed. Letter case counts.
  if (event != request.end() && *event == "reset") return sim::ResetCause::kWarmReset;
  if (event != request.end() && *event == "power-cycle") return sim::ResetCause::kPowerCycle;
  throw ApiError(kBadRequest, "give \"event\" as \"reset\" or \"power-cycle\"");
}

namespace {

// Moves the decimal point by the kind's number of decimals: with three, 1050 becomes 1050 / 1000 =
// 1.05. The power is a double, so the division keeps the fraction.
double in_unit(SensorKind kind, std::int32_t value) {
  return value / std::pow(double{kDecimalBase}, sensor_decimals(kind));
}

// The sensors in catalogue order with their kinds.
std::vector<std::pair<std::size_t, SensorKind>> sensor_positions(const host::Catalogue &catalogue) {
  // The order of this list is what ties a sample to its sensor, so sensors_json and sample_sensors
  // must both go through it.
  std::vector<std::pair<std::size_t, SensorKind>> sensors;
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    if (std::optional<SensorKind> kind = sensor_kind(catalogue.describe(position)))
      sensors.emplace_back(position, *kind);
  }
  return sensors;
}

}  // namespace

Json sensors_json(const host::Catalogue &catalogue) {
  Json sensors = Json::array();
  for (const auto &[position, kind] : sensor_positions(catalogue)) {
    const ITEM_INFO info = catalogue.describe(position);
    Json limits = Json::object();
    for (const auto &[name, value] : sensor_limits(kind, info))
      limits[std::string(name)] = in_unit(kind, value);
    sensors.push_back({{"id", host::id_text(info.id)},
                       {"name", sensor_name(info)},
                       {"kind", sensor_key(kind)},
                       {"unit", sensor_unit(kind)},
                       {"limits", limits}});
  }
  return sensors;
}

SensorSample sample_sensors(const host::Catalogue &catalogue, std::uint64_t time_ms) {
  // One time stands for the whole sample, though the sensors are read one after another.
  SensorSample sample{time_ms, {}};
  for (const auto &[position, kind] : sensor_positions(catalogue)) {
    const ITEM_STATUS status = catalogue.read(position);
    // A failed reading still takes its place in the list; leaving it out would shift each later
    // value to the wrong sensor.
    sample.readings.push_back(host::is_success(status.status) ? std::optional(in_unit(kind, status.value))
                                                              : std::nullopt);
  }
  return sample;
}

Json samples_json(const std::vector<SensorSample> &samples) {
  Json list = Json::array();
  for (const SensorSample &sample : samples) {
    Json values = Json::array();
    // An empty Json is null, so readings of 1.05, none and 42 become [1.05, null, 42].
    for (const std::optional<double> &reading : sample.readings)
      values.push_back(reading ? Json(*reading) : Json());
    list.push_back({{"t", sample.time_ms}, {"values", values}});
  }
  return list;
}

}  // namespace tool::serve
