/*
 * Turns board resets into a sentence or a JSON array. The record text extends the plain text,
 * while the JSON takes its cause names from the simulator instead of event_name.
 */
#include "tools/text/reset_text.h"

#include <iomanip>
#include <sstream>
#include <string_view>

namespace tool {

namespace {

constexpr std::uint64_t kMillisecondsPerSecond = 1000;

// What the event is called in a sentence.
std::string_view event_name(sim::ResetCause cause) {
  switch (cause) {
    case sim::ResetCause::kWatchdog:
      return "watchdog reset";
    case sim::ResetCause::kWarmReset:
      return "warm reset";
    case sim::ResetCause::kPowerCycle:
      return "power cycle";
  }
  // Reached only by a value outside the cases above.
  return "reset";
}

}  // namespace

std::string reset_text(const sim::BoardReset &reset) {
  std::ostringstream text;
  // Integer division and remainder avoid rounding: 59007 ms gives 59 and 7, printed as "59.007".
  // The width applies only to the next value, so it is set just before the remainder.
  text << event_name(reset.cause) << " at " << reset.time_ms / kMillisecondsPerSecond << '.' << std::setw(3)
       << std::setfill('0') << reset.time_ms % kMillisecondsPerSecond << " s";
  return text.str();
}

std::string reset_record_text(const sim::BoardReset &reset) {
  std::string text = reset_text(reset);
  if (!reset.run.empty()) text.append(", in the run of: ").append(reset.run);
  return text;
}

Json resets_json(const std::vector<sim::BoardReset> &resets) {
  // An explicit array, so that no resets give [] and not null.
  Json list = Json::array();
  for (const sim::BoardReset &reset : resets)
    list.push_back({{"cause", sim::reset_cause_text(reset.cause)},
                    {"time_ms", reset.time_ms},
                    {"run", reset.run.empty() ? Json() : Json(reset.run)}});
  return list;
}

}  // namespace tool
