// The keys of a board file, each a JSON pointer into the file's nested
// objects with what it holds, its unit, and how it reads and sets a board
// description. The table is the one list of keys: the reader checks a file
// against it and the schema in boards/ documents exactly these keys.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/state/board_description.h"

namespace sim {

enum class KeyKind {
  kBoolean,
  kInteger,          // a JSON number, or a string of hex digits after "0x"
  kOptionalInteger,  // an integer, or null for none
  kIntegerList,      // an array of integers
  kChoice,           // one of the choices' names
  kText,
};

struct BoardFileKey {
  std::string pointer;  // "/processor/performance_cores"
  KeyKind kind;
  std::string unit{};  // empty when the value has none
  std::string description{};
  // The bounds of an integer, or of each integer of a list.
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  std::int64_t multiple_of = 1;
  // The length a list must have; 0: any.
  std::size_t length = 0;
  // A boolean that the board starts with only when it is true.
  bool must_be_true = false;
  std::vector<std::string> choices{};
  // The value in a description, as the file writes it.
  std::function<nlohmann::json(const BoardDescription &)> get{};
  // Sets a value the reader has checked against the key.
  std::function<void(BoardDescription &, const nlohmann::json &)> set{};
};

const std::vector<BoardFileKey> &board_file_keys();

// The integer a checked kInteger value holds.
std::int64_t key_integer(const nlohmann::json &value);

}  // namespace sim
