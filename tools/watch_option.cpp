/*
 * Pulls the watch option out of the argument list in one pass, copying everything else in order
 * into a new list that replaces the caller's at the end. Each value found goes through the text
 * parser, whose empty result becomes a UsageError here. A later option overwrites the interval of
 * an earlier one, but a bad earlier value still throws.
 */
#include "tools/watch_option.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

#include "tools/command.h"
#include "tools/whole_number.h"

namespace tool {

namespace {

constexpr std::string_view kWatchOption = "--watch";
constexpr std::string_view kEndOfOptions = "--";
constexpr char kValueSeparator = '=';
constexpr char kDecimalPoint = '.';
constexpr std::chrono::milliseconds kDefaultInterval = std::chrono::seconds(2);
constexpr std::size_t kMillisecondDigits = 3;

// As the shared parser sees it: "-7" is a negative number, not an option.
bool is_option(std::string_view argument) {
  // A lone "-" is too short to be an option, so after --watch it is taken as a value and refused.
  return argument.size() > 1 && argument.front() == '-' &&
         !std::isdigit(static_cast<unsigned char>(argument[1]));
}

std::chrono::milliseconds interval_of(std::string_view value) {
  std::optional<std::chrono::milliseconds> interval = parse_watch_interval(value);
  if (!interval) {
    throw UsageError("invalid interval '" + std::string(value) + "' for " + std::string(kWatchOption) +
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
    if (fraction.empty() || fraction.size() > kMillisecondDigits) return std::nullopt;
    // Padding on the right gives the digits their place value: "0.5" yields "500" and "0.05"
    // yields "050". The size check above keeps the subtraction from wrapping.
    fraction.append(kMillisecondDigits - fraction.size(), '0');
  } else {
    fraction.assign(kMillisecondDigits, '0');
  }
  // An empty whole part fails here, so ".5" is refused; so is "-7", since the type is unsigned.
  std::optional<std::uint32_t> seconds = whole_number<std::uint32_t>(whole, kDecimalBase);
  std::optional<std::uint32_t> milliseconds = whole_number<std::uint32_t>(fraction, kDecimalBase);
  if (!seconds || !milliseconds) return std::nullopt;
  std::chrono::milliseconds interval =
      std::chrono::seconds(*seconds) + std::chrono::milliseconds(*milliseconds);
  if (interval <= std::chrono::milliseconds::zero()) return std::nullopt;
  return interval;
}

std::optional<std::chrono::milliseconds> take_watch_option(std::vector<std::string_view> &arguments) {
  std::optional<std::chrono::milliseconds> interval;
  std::vector<std::string_view> rest;
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (*argument == kEndOfOptions) {
      // The "--" itself is kept, so the later parser still sees where options end.
      rest.insert(rest.end(), argument, arguments.end());
      break;
    }
    if (*argument == kWatchOption) {
      bool has_value = argument + 1 != arguments.end() && !is_option(argument[1]);
      // The increment steps onto the value, so the loop's own step then passes it.
      interval = has_value ? interval_of(*++argument) : kDefaultInterval;
    } else if (argument->starts_with(kWatchOption) && (*argument)[kWatchOption.size()] == kValueSeparator) {
      interval = interval_of(argument->substr(kWatchOption.size() + 1));
    } else {
      rest.push_back(*argument);
    }
  }
  // Reached only if nothing threw, so a UsageError leaves the caller's list unchanged.
  arguments = std::move(rest);
  return interval;
}

}  // namespace tool
