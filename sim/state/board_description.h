// What a board file says: a line on what the board is, the scenario it is
// built from, and the knobs set once it has started.
#pragma once

#include <string>

#include "sim/board/board_knobs.h"
#include "sim/board/scenario.h"

namespace sim {

constexpr std::string_view kShippedBoardSummary = "the board as shipped";

// A board made from a recording: the file in the board directory whose
// answers it replays (replayed_answers_file.h), and which values those are.
struct RecordedValues {
  std::string answers{};
  std::string values{};
};

struct BoardDescription {
  std::string summary{kShippedBoardSummary};
  RecordedValues recorded{};
  Scenario scenario{};
  BoardKnobs knobs{};
};

}  // namespace sim
