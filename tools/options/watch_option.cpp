/*
 * Registers --watch on a command and turns its text into a number of milliseconds. The command
 * line parser fills the bound string while it parses, and interval() looks at it only afterwards,
 * so a bad value is refused when interval() is called. The parser keeps references to the string,
 * so the WatchOption must stay where it was built until parsing is over.
 */
#include "tools/options/watch_option.h"

#include <cstdint>
#include <string>

#include "tools/options/value_error.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace {

constexpr std::string_view kWatchOption = "--watch";
constexpr char kDecimalPoint = '.';
constexpr std::chrono::milliseconds kDefaultInterval = std::chrono::seconds(2);
constexpr std::size_t kMillisecondDigits = 3;

std::chrono::milliseconds interval_of(std::string_view value) {
  std::optional<std::chrono::milliseconds> interval = parse_watch_interval(value);
  if (!interval) {
    throw ValueError("invalid interval '" + std::string(value) + "' for " + std::string(kWatchOption) +
                     ": give a positive number of seconds, such as 2 or 0.5");
  }
  return *interval;
}

}  // namespace

std::optional<std::chrono::milliseconds> parse_watch_interval(std::string_view text) {
  std::string_view whole = text.substr(0, text.find(kDecimalPoint));
  std::string fraction;
  if (whole.size() < text.size()) {
    fraction = text.substr(whole.size() + 1);
    // A point promises decimals: "2." is refused here, and so is "0.1234", whose fourth digit
    // milliseconds cannot hold.
    if (fraction.empty() || fraction.size() > kMillisecondDigits) return std::nullopt;
    // Zeros on the right keep each digit's place: "5" becomes "500", so 0.5 is 500 ms, while "05"
    // becomes "050", 50 ms.
    fraction.append(kMillisecondDigits - fraction.size(), '0');
  } else {
    fraction.assign(kMillisecondDigits, '0');
  }
  std::optional<std::uint32_t> seconds = whole_number<std::uint32_t>(whole, kDecimalBase);
  std::optional<std::uint32_t> milliseconds = whole_number<std::uint32_t>(fraction, kDecimalBase);
  if (!seconds || !milliseconds) return std::nullopt;
  std::chrono::milliseconds interval =
      std::chrono::seconds(*seconds) + std::chrono::milliseconds(*milliseconds);
  // "0" and "0.000" are well-formed numbers and get as far as this test.
  if (interval <= std::chrono::milliseconds::zero()) return std::nullopt;
  return interval;
}

WatchOption::WatchOption(CLI::App &command)
    : option_(
          command
              .add_option(std::string(kWatchOption), value_,
                          "print the readings again every SECONDS (default 2, a positive number with at most "
                          "three decimals) until interrupted")
              ->expected(0, 1)
              ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
              ->type_name("[SECONDS]")) {}

std::optional<std::chrono::milliseconds> WatchOption::interval() const {
  if (option_->count() == 0) return std::nullopt;
  // A bare --watch counts as given but leaves the string empty.
  if (value_.empty()) return kDefaultInterval;
  return interval_of(value_);
}

}  // namespace tool
