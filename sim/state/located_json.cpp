#include "sim/state/located_json.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace sim {
namespace {

using Pointer = nlohmann::json::json_pointer;

// The line of the last character the parser has read.
class LineCounter {
 public:
  void passed(char character) {
    if (after_newline_) ++line_;
    after_newline_ = character == '\n';
  }
  int line() const { return line_; }

 private:
  int line_ = 1;
  bool after_newline_ = false;
};

// Hands the parser the text one character at a time and tells the counter.
// The parser's callback runs right after the parser has read the token it
// reports (and, for a number, the one character that ends it), so the
// counter then stands on that token's line.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char *;
  using reference = const char &;

  CountingIterator(const char *at, LineCounter &counter) : at_(at), counter_(&counter) {}

  reference operator*() const { return *at_; }
  CountingIterator &operator++() {
    counter_->passed(*at_++);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator &other) const { return at_ == other.at_; }

 private:
  const char *at_;
  LineCounter *counter_;
};

// Where the parser is: the pointer of each open object or array, and the
// key or the index its next value gets.
class PointerTracker {
 public:
  // The pointer of the value the parser reports next, at depth `open_.size()`.
  Pointer next() {
    if (open_.empty()) return Pointer();
    Container &container = open_.back();
    return container.is_array ? container.pointer / container.next_index++
                              : container.pointer / container.key;
  }
  void open(Pointer pointer, bool is_array) { open_.push_back({std::move(pointer), is_array, 0, {}}); }
  void close() { open_.pop_back(); }
  void key(std::string key) { open_.back().key = std::move(key); }

 private:
  struct Container {
    Pointer pointer;
    bool is_array;
    std::size_t next_index;
    std::string key;
  };
  std::vector<Container> open_;
};

// What a parse error says after nlohmann's "[json.exception...] parse error at ...: ".
std::string parse_error_reason(const nlohmann::json::parse_error &error) {
  const std::string_view what = error.what();
  const std::size_t reason = what.find(": ");
  return std::string(reason == std::string_view::npos ? what : what.substr(reason + 2));
}

}  // namespace

LocatedJson::LocatedJson(std::string_view text) {
  using Event = nlohmann::json::parse_event_t;
  LineCounter counter;
  PointerTracker tracker;
  auto track = [&](int, Event event, nlohmann::json &parsed) {
    switch (event) {
      case Event::object_start:
      case Event::array_start: {
        Pointer pointer = tracker.next();
        lines_[pointer.to_string()] = counter.line();
        tracker.open(std::move(pointer), event == Event::array_start);
        break;
      }
      case Event::object_end:
      case Event::array_end:
        tracker.close();
        break;
      case Event::key:
        tracker.key(parsed.get<std::string>());
        break;
      case Event::value:
        lines_[tracker.next().to_string()] = counter.line();
        break;
    }
    return true;
  };
  try {
    value_ = nlohmann::json::parse(CountingIterator(text.data(), counter),
                                   CountingIterator(text.data() + text.size(), counter), track);
  } catch (const nlohmann::json::parse_error &error) {
    throw LineError(counter.line(), parse_error_reason(error));
  } catch (const nlohmann::json::out_of_range &) {
    throw LineError(counter.line(), "a number too large to read");
  }
}

int LocatedJson::line_of(const nlohmann::json::json_pointer &where) const {
  return lines_.at(where.to_string());
}

}  // namespace sim
