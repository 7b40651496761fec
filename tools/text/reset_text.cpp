#include "tools/text/reset_text.h"

#include <iomanip>
#include <sstream>

namespace tool {

namespace {

constexpr std::uint64_t kMillisecondsPerSecond = 1000;

}  // namespace

std::string reset_text(const sim::BoardReset &reset) {
  std::ostringstream text;
  text << sim::reset_cause_text(reset.cause) << " reset at " << reset.time_ms / kMillisecondsPerSecond << '.'
       << std::setw(3) << std::setfill('0') << reset.time_ms % kMillisecondsPerSecond << " s";
  return text.str();
}

Json resets_json(const std::vector<sim::BoardReset> &resets) {
  Json list = Json::array();
  for (const sim::BoardReset &reset : resets)
    list.push_back({{"cause", sim::reset_cause_text(reset.cause)}, {"time_ms", reset.time_ms}});
  return list;
}

}  // namespace tool
