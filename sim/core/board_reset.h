// A power event of the board (a reset the board raised itself, or one a
// user asked for), with the time of its clock when it happened and the run
// it happened in.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace sim {

enum class ResetCause {
  kWatchdog,    // the Super I/O chip's watchdog expired without being fed
  kWarmReset,   // the reset button, or a user's `tavrin board reset`
  kPowerCycle,  // the power went off and on again
};

struct BoardReset {
  std::uint64_t time_ms = 0;
  ResetCause cause = ResetCause::kWatchdog;
  // The program run it happened in, as its command line ("tavrin sensors
  // --watch"); empty when the run did not say.
  std::string run{};
  bool operator==(const BoardReset &) const = default;
};

// "watchdog", "warm-reset", "power-cycle"; and back, or none for a text that
// names no cause.
std::string_view reset_cause_text(ResetCause cause);
std::optional<ResetCause> parse_reset_cause(std::string_view text);

std::ostream &operator<<(std::ostream &out, const BoardReset &reset);

}  // namespace sim
