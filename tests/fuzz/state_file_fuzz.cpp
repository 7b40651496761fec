// The board directory's state file loader with any text: a text that is not
// a state file is refused with a LineError, and a state it takes is written
// back as a text that reads as the same state.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sim/state/board_state.h"
#include "sim/state/located_json.h"

namespace {

bool same(const sim::BoardState &a, const sim::BoardState &b) {
  return a.variables == b.variables && a.cmos == b.cmos && a.resets == b.resets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  sim::BoardState state;
  try {
    state = sim::parse_state_file(text);
  } catch (const sim::LineError &) {
    return 0;
  }
  if (!same(sim::parse_state_file(sim::state_file_text(state)), state)) {
    std::fprintf(stderr, "the state written back reads as another state\n");
    std::abort();
  }
  return 0;
}
