// The --watch [SECONDS] option: "--watch", "--watch SECONDS" or
// "--watch=SECONDS". Its value may be left out, which the shared option
// parser does not allow for, so the option is taken out of the arguments
// before they are parsed.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace tool {

constexpr std::string_view kWatchOptionHelp =
    "  --watch [SECONDS]\n"
    "                  print the readings again every SECONDS (default 2, a positive\n"
    "                  number with at most three decimals) until interrupted\n";

// SECONDS as milliseconds: digits with up to three decimals after a point,
// more than 0; nothing otherwise.
std::optional<std::chrono::milliseconds> parse_watch_interval(std::string_view text);

// Removes every --watch and its value from the arguments before "--" and
// returns the interval of the last one, or nothing when there is none. The
// argument after --watch is its value unless it is an option; negative
// numbers are values. Throws UsageError for a value that is not SECONDS.
std::optional<std::chrono::milliseconds> take_watch_option(std::vector<std::string_view> &arguments);

}  // namespace tool
