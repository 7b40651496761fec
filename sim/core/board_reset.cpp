#include "sim/core/board_reset.h"

#include <utility>

namespace sim {
namespace {

constexpr std::pair<ResetCause, std::string_view> kCauseTexts[] = {
    {ResetCause::kWatchdog, "watchdog"},
    {ResetCause::kWarmReset, "warm-reset"},
    {ResetCause::kPowerCycle, "power-cycle"},
};

}  // namespace

std::string_view reset_cause_text(ResetCause cause) {
  for (const auto &[each, text] : kCauseTexts) {
    if (each == cause) return text;
  }
  return {};
}

std::optional<ResetCause> parse_reset_cause(std::string_view text) {
  for (const auto &[cause, each] : kCauseTexts) {
    if (each == text) return cause;
  }
  return std::nullopt;
}

std::ostream &operator<<(std::ostream &out, const BoardReset &reset) {
  return out << "BoardReset{" << reset_cause_text(reset.cause) << " at " << reset.time_ms << " ms}";
}

}  // namespace sim
