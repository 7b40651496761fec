// The board directory's state file loader with any text: a text that is not
// a state file is refused with a LineError, and a state it takes is written
// back as a text that reads as the same state.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "sim/board/board.h"
#include "sim/state/board_state.h"
#include "sim/state/located_json.h"

namespace {

// The sizes of the variables the board as shipped has, which a state file
// must keep.
const sim::VariableSizes &shipped_sizes() {
  static const sim::VariableSizes sizes = [] {
    sim::VariableSizes shipped;
    for (const auto &[name, bytes] : sim::reset_board().firmware().nvram().variables()) {
      shipped.emplace(name, bytes.size());
    }
    return shipped;
  }();
  return sizes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  sim::BoardState state;
  try {
    state = sim::parse_state_file(text, shipped_sizes());
  } catch (const sim::LineError &) {
    return 0;
  }
  if (sim::parse_state_file(sim::state_file_text(state), shipped_sizes()) != state) {
    std::fprintf(stderr, "the state written back reads as another state\n");
    std::abort();
  }
  return 0;
}
