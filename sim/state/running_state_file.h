// The board's running state in its board directory: what stays in the
// hardware's registers while the board is on, kept between programs.
#pragma once

#include <string_view>

namespace sim {

constexpr std::string_view kRunningStateFileName = "running.json";

}  // namespace sim
