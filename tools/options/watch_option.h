// The --watch [SECONDS] option: "--watch", "--watch SECONDS" or
// "--watch=SECONDS"; the last one given counts.
#pragma once

#include <CLI/CLI.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tool {

// SECONDS as milliseconds: digits with up to three decimals after a point,
// more than 0; nothing otherwise.
std::optional<std::chrono::milliseconds> parse_watch_interval(std::string_view text);

class WatchOption {
 public:
  explicit WatchOption(CLI::App &command);

  // The interval once the command line is parsed: none without --watch, 2 s
  // without a value. Throws ValueError for a value that is not SECONDS.
  std::optional<std::chrono::milliseconds> interval() const;

 private:
  std::string value_;
  const CLI::Option *option_;
};

}  // namespace tool
