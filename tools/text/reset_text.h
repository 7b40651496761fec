// How the tools print a reset the board raised itself, as text and as JSON.
#pragma once

#include <string>
#include <vector>

#include "sim/core/board_reset.h"
#include "tools/text/json.h"

namespace tool {

// "watchdog reset at 59.000 s": the cause and the board's clock in the run it happened in.
std::string reset_text(const sim::BoardReset &reset);

// [{"cause": "watchdog", "time_ms": 59000}...], in the order given.
Json resets_json(const std::vector<sim::BoardReset> &resets);

}  // namespace tool
