// What the board keeps across a power cycle, and its state file's form:
// one JSON object with the firmware's NVRAM variables (each with its UTF-8
// name, its GUID and its bytes in hex), the 256 CMOS bytes in hex and, once
// the board has reset itself, the record of its resets (each with its cause,
// the time of the board's clock and, when it is known, the command line of
// the run it happened in).
//
//   {
//     "variables": [
//       {"name": "Setup", "guid": "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9", "data": "0001..."},
//       ...
//     ],
//     "cmos": "0000...",
//     "resets": [{"cause": "watchdog", "time_ms": 30000, "run": "tavrin sensors --watch"}]
//   }
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/chipset/cmos.h"
#include "sim/core/board_reset.h"
#include "sim/firmware/nvram.h"

namespace sim {

struct BoardState {
  std::map<VariableName, std::vector<std::uint8_t>> variables;
  std::array<std::uint8_t, kCmosSize> cmos{};
  std::vector<BoardReset> resets;
  bool operator==(const BoardState &) const = default;
};

// The size of each variable the firmware ships with.
using VariableSizes = std::map<VariableName, std::size_t>;

// A variable the firmware does not ship (one a program created) holds at
// least one byte and at most this many, far more than any it ships.
constexpr std::size_t kLargestVariableSize = 64 * 1024;

// The state file's text, indented for a reader and ending in a newline.
std::string state_file_text(const BoardState &state);

// Throws LineError (located_json.h) at the line of what is not JSON, or of
// the value that does not have the state file's shape: nested deeper than
// it, a key it does not have, a variable of the firmware's with another
// size than `shipped` gives, another one of no bytes or too many.
BoardState parse_state_file(std::string_view text, const VariableSizes &shipped);

// Writes into `into` the changes from `before` to `after`: the variables
// whose bytes changed (byte by byte where all three have the same size),
// the CMOS bytes that changed, and the resets `after` added, so that
// changes `into` has of its own and `before` and `after` do not touch stay.
void merge_changes(const BoardState &before, const BoardState &after, BoardState &into);

}  // namespace sim
