// How the tools print a power event of the board, as text and as JSON.
#pragma once

#include <string>
#include <vector>

#include "sim/core/board_reset.h"
#include "tools/text/json.h"

namespace tool {

// "watchdog reset at 59.000 s", "power cycle at 2.000 s": the event and the
// time of the board's clock when it happened.
std::string reset_text(const sim::BoardReset &reset);

// The same and, when it is known, the run it happened in:
// "watchdog reset at 59.000 s, in the run of: tavrin sensors --watch".
std::string reset_record_text(const sim::BoardReset &reset);

// [{"cause": "watchdog", "time_ms": 59000, "run": "tavrin sensors --watch"}...],
// in the order given; "run" is null when the run is not known.
Json resets_json(const std::vector<sim::BoardReset> &resets);

}  // namespace tool
