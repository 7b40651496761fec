// How the tools print a reset the board raised itself.
#pragma once

#include <string>

#include "sim/core/board_reset.h"

namespace tool {

// "watchdog reset at 59.000 s": the cause and the board's clock in the run it happened in.
std::string reset_text(const sim::BoardReset &reset);

}  // namespace tool
