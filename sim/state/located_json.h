// JSON text parsed together with the line of each of its values, so that a
// reader of the document can point at the line of a value it refuses. The
// lines take memory in proportion to the text: each value keeps its line,
// its parent and its own key or index, not the path to it, and a text
// nested deeper than its reader expects is refused where it goes deeper.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
  // Throws LineError at the line where the text stops being JSON, where an
  // object or array opens inside `max_depth` others already open, or where
  // an object names a key a second time.
  LocatedJson(std::string_view text, std::size_t max_depth);

  const nlohmann::json &value() const { return value_; }
  // The line a value starts on (an object or array: its opening bracket).
  int line_of(const nlohmann::json::json_pointer &where) const;

  // Where one value of the document is: its object or array (an index in
  // places_, the document itself being 0), the key or the array index it
  // has there as a pointer names it, and its line.
  struct Place {
    std::size_t parent;
    std::string token;
    int line;
  };

 private:
  nlohmann::json value_;
  std::vector<Place> places_;  // in the order the parser met the values
};

// The checks a reader of one of the directory's documents makes at a value,
// each throwing LineError at the value's line when it fails.
class DocumentReader {
 protected:
  using Pointer = nlohmann::json::json_pointer;

  explicit DocumentReader(const LocatedJson &document) : document_(document) {}

  const nlohmann::json &at(const Pointer &where) const { return document_.value().at(where); }
  void expect_object(const Pointer &where, const std::string &what) const;
  // Throws at the first member whose key is not one of `known`.
  void expect_keys(const Pointer &object, std::initializer_list<const char *> known,
                   const std::string &what) const;
  // The pointer of the object's member; throws when it has none.
  Pointer member(const Pointer &object, const char *key, const std::string &what) const;
  const std::string &string_at(const Pointer &where, const std::string &what) const;
  [[noreturn]] void fail(const Pointer &where, const std::string &message) const;

 private:
  const LocatedJson &document_;
};

}  // namespace sim
