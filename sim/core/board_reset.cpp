#include "sim/core/board_reset.h"

namespace sim {
namespace {

constexpr std::string_view kWatchdogText = "watchdog";

}  // namespace

std::string_view reset_cause_text(ResetCause cause) {
  switch (cause) {
    case ResetCause::kWatchdog:
      return kWatchdogText;
  }
  return {};
}

std::optional<ResetCause> parse_reset_cause(std::string_view text) {
  if (text == kWatchdogText) return ResetCause::kWatchdog;
  return std::nullopt;
}

std::ostream &operator<<(std::ostream &out, const BoardReset &reset) {
  return out << "BoardReset{" << reset_cause_text(reset.cause) << " at " << reset.time_ms << " ms}";
}

}  // namespace sim
