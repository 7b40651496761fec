// What the board keeps across a power cycle, and its state file's form:
// one JSON object with the firmware's NVRAM variables (each with its UTF-8
// name, its GUID and its bytes in hex), the 256 CMOS bytes in hex and, once
// the board has reset itself, the record of its resets (each with its cause
// and the time of the board's clock in the run it happened in).
//
//   {
//     "variables": [
//       {"name": "Setup", "guid": "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9", "data": "0001..."},
//       ...
//     ],
//     "cmos": "0000...",
//     "resets": [{"cause": "watchdog", "time_ms": 30000}]
//   }
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board_reset.h"
#include "sim/chipset/cmos.h"
#include "sim/firmware/nvram.h"

namespace sim {

struct BoardState {
  std::map<VariableName, std::vector<std::uint8_t>> variables;
  std::array<std::uint8_t, kCmosSize> cmos{};
  std::vector<BoardReset> resets;
};

// The state file's text, indented for a reader and ending in a newline.
std::string state_file_text(const BoardState &state);

// Throws LineError (located_json.h) at the line of what is not JSON, or of
// the value that does not have the state file's shape.
BoardState parse_state_file(std::string_view text);

}  // namespace sim
