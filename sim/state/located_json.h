// JSON text parsed together with the line of each of its values, so that a
// reader of the document can point at the line of a value it refuses.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sim {

// Something wrong at a line of a text, counted from 1.
class LineError : public std::runtime_error {
 public:
  LineError(int line, const std::string &message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

class LocatedJson {
 public:
  // Throws LineError at the line where the text stops being JSON.
  explicit LocatedJson(std::string_view text);

  const nlohmann::json &value() const { return value_; }
  // The line a value starts on (an object or array: its opening bracket).
  int line_of(const nlohmann::json::json_pointer &where) const;

 private:
  nlohmann::json value_;
  std::map<std::string, int> lines_;  // by JSON pointer text
};

}  // namespace sim
