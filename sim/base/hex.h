// Prints a number as 0x followed by upper-case hexadecimal digits.
#pragma once

#include <cstdint>
#include <ostream>

namespace sim {

struct Hex {
  std::uint64_t value;
};

std::ostream &operator<<(std::ostream &out, Hex number);

}  // namespace sim
