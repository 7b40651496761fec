// The board's running state in its board directory (running_state.h):
// one JSON object with the file's version, the time of the board's clock
// and every register block with its bytes in hex. A directory without the
// file holds a board that is off: the next program powers it on, and the
// firmware boots it.
//
//   {
//     "version": 1,
//     "clock_ms": 30512,
//     "registers": [
//       {"block": "msr 0x000001AD", "data": "3A3A3A3A38383838"},
//       ...
//     ]
//   }
#pragma once

#include <string>
#include <string_view>

#include "sim/board/running_state.h"

namespace sim {

constexpr std::string_view kRunningStateFileName = "running.json";
constexpr int kRunningStateVersion = 1;

// The file's text, indented for a reader and ending in a newline.
std::string running_state_text(const RunningState &state);

// Throws LineError (located_json.h) at the line of what is not JSON, or of
// the value that does not have the file's shape: another version, a key it
// does not have, a block no board has, or one of another size than its
// registers'.
RunningState parse_running_state(std::string_view text);

// Writes into `into` the changes from `before` to `after`: the register
// bytes that changed, and the clock's time when it went further, so that
// another program's changes since stay.
void merge_running_changes(const RunningState &before, const RunningState &after, RunningState &into);

}  // namespace sim
