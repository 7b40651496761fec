// Every fault knob of the board, each alone and by name, with what heals a
// lasting one: the list the fault matrices meet one knob at a time, so that
// a knob added here joins them without a row of its own. Knobs a board file
// sets are taken from BoardKnobs and applied as a board file's are; the
// others are the parts' own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/board/board.h"

namespace sim {

struct FaultKnob {
  std::string name;
  std::function<void(Board &)> set;
  // Undoes the knob after the call it met; empty where nothing is left.
  std::function<void(Board &)> heal;
  // False where nothing can end the fault: a transfer that never ends
  // keeps the SMBus controller busy for good.
  bool recovers = true;
};

// Longer than any wait of the libraries; a knob held this long is healed by
// letting the board's clock run past it.
constexpr std::uint64_t kFaultHoldTicks = 100000;

std::vector<FaultKnob> fault_knob_list();

}  // namespace sim
