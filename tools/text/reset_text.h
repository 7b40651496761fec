// How the tools print a power event of the board.
#pragma once

#include <string>

#include "sim/core/board_reset.h"

namespace tool {

// "watchdog reset at 59.000 s", "power cycle at 2.000 s": the event and the
// time of the board's clock when it happened.
std::string reset_text(const sim::BoardReset &reset);

}  // namespace tool
