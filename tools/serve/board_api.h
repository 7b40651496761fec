// The operations of the page's JSON API on the loaded catalogue, apart from
// HTTP: each takes the request's JSON and answers JSON, or throws ApiError
// for a request it refuses, or ValueError (a bad request) for a value that
// is not the item's, having changed nothing.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "host/catalogue.h"
#include "sim/core/board_reset.h"
#include "tools/catalogue/item_json.h"
#include "tools/serve/sensor_history.h"

namespace tool::serve {

// A refused request: the HTTP status to answer and what was wrong.
class ApiError : public std::runtime_error {
 public:
  ApiError(int http_status, const std::string &message)
      : std::runtime_error(message), http_status_(http_status) {}
  int http_status() const { return http_status_; }

 private:
  int http_status_;
};

constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr int kConflict = 409;

// {"groups": [{"group": "0x03", "items": [item...]}...]}: the items in
// registration order, a group for each run of items whose ITEM_ID has the
// same top byte.
Json catalogue_json(const host::Catalogue &catalogue);

// One item: position, id, name, kind, flags, writable, status, value, text
// (the value with its label or quantity), labels or minimum, step and count
// with the range's ends in the unit, and sub_values for a compound item.
Json item_json(const host::Catalogue &catalogue, std::size_t position);

// The item at a position as the path spells it; throws ApiError 404.
std::size_t item_position(const host::Catalogue &catalogue, const std::string &text);

// Writes {"value": TEXT, "save": BOOL, "apply": BOOL} to a writable item:
// TEXT as 'tavrin set' takes VALUE (a number, a quantity in the unit, a
// label, or SUB=VALUE words for a compound item), refused when it is not
// one of the item's values. Answers {"status", "ok", "item"} with the item
// read back; ok is false when the item did not accept the write. A save
// that succeeded adds "note" when there is something to know of when it
// takes effect (tools/board/save_effect.h).
Json write_item(const host::Catalogue &catalogue, std::size_t position, const Json &request);

// {"cores": [{"core": "P0", "ratio": 55}...], "ranges": {"P": {lowest, highest}, "E": ...}}.
Json ratios_json(const host::Catalogue &catalogue);
// Sets {"core": "P2", "ratio": 55, "save": BOOL, "apply": BOOL} (one at
// least) through the select-and-commit protocol; answers {"status", "ok"}
// and a save's "note" as write_item does.
Json write_ratio(const host::Catalogue &catalogue, const Json &request);

// The power event {"event": "reset"} (a warm reset) or {"event": "power-cycle"} asks for.
sim::ResetCause power_event_cause(const Json &request);

// The catalogue's sensors: [{id, name, kind, unit, limits}] in catalogue order.
Json sensors_json(const host::Catalogue &catalogue);
// Reads every sensor now, in the order of sensors_json.
SensorSample sample_sensors(const host::Catalogue &catalogue, std::uint64_t time_ms);
// [{"t": ms, "values": [...]}] with null for a failed reading.
Json samples_json(const std::vector<SensorSample> &samples);

// The JSON body of a request: an object, else ApiError 400.
Json parse_request(const std::string &body);

}  // namespace tool::serve
