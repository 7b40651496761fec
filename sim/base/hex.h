// Numbers as 0x followed by upper-case hexadecimal digits: in a stream
// (Hex), or as text of at least a given number of digits (hex).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace sim {

struct Hex {
  std::uint64_t value;
};

std::ostream &operator<<(std::ostream &out, Hex number);

// "0x" and the value, at least `digits` digits, zeros in front.
std::string hex(std::uint64_t value, int digits = 2);

}  // namespace sim
