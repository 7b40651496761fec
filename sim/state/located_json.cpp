#include "sim/state/located_json.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <set>
#include <utility>

namespace sim {
namespace {

using Place = LocatedJson::Place;

constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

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

// Where the parser is: each open object or array, and the key or the index
// its next value gets.
class PlaceTracker {
 public:
  explicit PlaceTracker(std::vector<Place> &places) : places_(places) {}

  // Records the value the parser reports next, in the innermost open one;
  // returns its index in the places.
  std::size_t add(int line) {
    if (open_.empty()) {
      places_.push_back({kNoParent, {}, line});
    } else {
      Container &container = open_.back();
      places_.push_back(
          {container.place,
           container.is_array ? std::to_string(container.next_index++) : std::move(container.key), line});
    }
    return places_.size() - 1;
  }
  void open(std::size_t place, bool is_array) { open_.push_back({place, is_array, 0, {}, {}}); }
  void close() { open_.pop_back(); }
  // Takes the key of the next value; false when the object had it already.
  bool key(std::string key) {
    Container &container = open_.back();
    if (!container.keys.insert(key).second) return false;
    container.key = std::move(key);
    return true;
  }
  std::size_t depth() const { return open_.size(); }

 private:
  struct Container {
    std::size_t place;
    bool is_array;
    std::size_t next_index;
    std::string key;
    std::set<std::string> keys;  // an object's, so far
  };
  std::vector<Place> &places_;
  std::vector<Container> open_;
};

// The most of the token the parser last read that an error quotes: a
// truncated file can end inside a string of kilobytes of hex digits.
constexpr std::size_t kLongestQuote = 40;
constexpr std::string_view kLastRead = "last read: '";

// What a parse error says after nlohmann's "[json.exception...] parse error at ...: ",
// its quote of the last token cut short.
std::string parse_error_reason(const nlohmann::json::parse_error &error) {
  const std::string_view what = error.what();
  const std::size_t reason = what.find(": ");
  std::string text(reason == std::string_view::npos ? what : what.substr(reason + 2));
  const std::size_t quote = text.find(kLastRead);
  if (quote != std::string::npos && text.size() > quote + kLastRead.size() + kLongestQuote + 1)
    text.replace(quote + kLastRead.size() + kLongestQuote, std::string::npos, "...'");
  return text;
}

}  // namespace

LocatedJson::LocatedJson(std::string_view text, std::size_t max_depth) {
  using Event = nlohmann::json::parse_event_t;
  LineCounter counter;
  PlaceTracker tracker(places_);
  auto track = [&](int, Event event, nlohmann::json &parsed) {
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        if (tracker.depth() == max_depth) {
          throw LineError(counter.line(), "nested deeper than " + std::to_string(max_depth) + " levels");
        }
        tracker.open(tracker.add(counter.line()), event == Event::array_start);
        break;
      case Event::object_end:
      case Event::array_end:
        tracker.close();
        break;
      case Event::key:
        if (!tracker.key(parsed.get<std::string>()))
          throw LineError(counter.line(), "the key \"" + parsed.get<std::string>() + "\" is there twice");
        break;
      case Event::value:
        tracker.add(counter.line());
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
  std::vector<std::string> tokens;
  for (nlohmann::json::json_pointer rest = where; !rest.empty(); rest.pop_back())
    tokens.push_back(rest.back());
  // Looked up only to report an error, so each step searches the places in
  // order.
  std::size_t place = 0;
  for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
    std::size_t found = kNoParent;
    for (std::size_t candidate = place + 1; candidate < places_.size(); ++candidate) {
      if (places_[candidate].parent == place && places_[candidate].token == *token) found = candidate;
    }
    if (found == kNoParent) throw std::out_of_range("no value at " + where.to_string());
    place = found;
  }
  return places_.at(place).line;
}

void DocumentReader::expect_object(const Pointer &where, const std::string &what) const {
  if (!at(where).is_object()) fail(where, what + " is not a JSON object");
}

void DocumentReader::expect_keys(const Pointer &object, std::initializer_list<const char *> known,
                                 const std::string &what) const {
  for (const auto &[key, value] : at(object).items()) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      fail(object / key, what + " has an unknown key \"" + key + "\"");
  }
}

DocumentReader::Pointer DocumentReader::member(const Pointer &object, const char *key,
                                               const std::string &what) const {
  if (!at(object).contains(key)) fail(object, what + " has no \"" + std::string(key) + "\"");
  return object / key;
}

const std::string &DocumentReader::string_at(const Pointer &where, const std::string &what) const {
  if (!at(where).is_string()) fail(where, what + " is not a string");
  return at(where).get_ref<const std::string &>();
}

void DocumentReader::fail(const Pointer &where, const std::string &message) const {
  throw LineError(document_.line_of(where), message);
}

}  // namespace sim
