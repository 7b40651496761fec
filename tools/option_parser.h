// Parses a command's arguments: flags, options with a value (--name VALUE or
// --name=VALUE) and operands; "--" ends the options. "-" and negative
// numbers such as "-7" are operands.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tool {

class OptionParser {
 public:
  void flag(std::string_view name, bool &present);
  void value(std::string_view name, std::string &value);

  // Fills the registered targets and returns the operands in order. Throws
  // UsageError for an unknown option or an option without its value.
  std::vector<std::string_view> parse(std::span<const std::string_view> arguments) const;

 private:
  std::vector<std::pair<std::string_view, bool *>> flags_;
  std::vector<std::pair<std::string_view, std::string *>> values_;
};

}  // namespace tool
