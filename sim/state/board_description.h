// What a board file says: a line on what the board is, the scenario it is
// built from, and the knobs set once it has started.
#pragma once

#include <string>

#include "sim/board/board_knobs.h"
#include "sim/board/scenario.h"

namespace sim {

constexpr std::string_view kShippedBoardSummary = "the board as shipped";

struct BoardDescription {
  std::string summary{kShippedBoardSummary};
  Scenario scenario{};
  BoardKnobs knobs{};
};

}  // namespace sim
