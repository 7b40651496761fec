/*
 * Sorts arguments into flags, options with values and operands, using names registered beforehand.
 * Registration stores pointers to the caller's variables, so these must still exist when parse
 * runs and writes to them. The returned operands are views of the caller's text, not copies.
 */
#include "tools/option_parser.h"

#include <cctype>

#include "tools/command.h"

namespace tool {

namespace {

constexpr std::string_view kEndOfOptions = "--";

// No option starts with a digit, so "-7" is a negative number.
bool is_option(std::string_view argument) {
  // The length test makes a lone "-" an operand. The cast is needed because isdigit is undefined
  // for negative char values.
  return argument.size() > 1 && argument.front() == '-' &&
         !std::isdigit(static_cast<unsigned char>(argument[1]));
}

template <typename Target>
Target *find(const std::vector<std::pair<std::string_view, Target *>> &options, std::string_view name) {
  for (const auto &[option, target] : options) {
    if (option == name) return target;
  }
  return nullptr;
}

}  // namespace

void OptionParser::flag(std::string_view name, bool &present) { flags_.emplace_back(name, &present); }

void OptionParser::value(std::string_view name, std::string &value) { values_.emplace_back(name, &value); }

std::vector<std::string_view> OptionParser::parse(std::span<const std::string_view> arguments) const {
  std::vector<std::string_view> operands;
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (*argument == kEndOfOptions) {
      // What follows "--" is copied without inspection, so even "--json" becomes an operand there.
      operands.insert(operands.end(), argument + 1, arguments.end());
      break;
    }
    if (!is_option(*argument)) {
      operands.push_back(*argument);
      continue;
    }
    std::size_t equals = argument->find('=');
    // Without an equals sign the whole argument is the name. Only the first one splits, so
    // "--board=a=b" gives the value "a=b".
    std::string_view name = argument->substr(0, equals);
    bool value_attached = equals != std::string_view::npos;
    if (bool *present = find(flags_, name); present != nullptr) {
      if (value_attached) throw UsageError("option '" + std::string(name) + "' takes no value");
      *present = true;
    } else if (std::string *value = find(values_, name); value != nullptr) {
      if (value_attached) {
        *value = argument->substr(equals + 1);
      } else if (argument + 1 != arguments.end()) {
        *value = *++argument;
      } else {
        throw UsageError("option '" + std::string(name) + "' needs a value");
      }
    } else {
      throw UsageError("unknown option '" + std::string(name) + "'");
    }
  }
  return operands;
}

}  // namespace tool
