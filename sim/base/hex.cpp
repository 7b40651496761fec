/*
 * Formats a number through a string stream; the stream operator goes through the same function, so
 * both give the same form.
 */
#include "sim/base/hex.h"

#include <ios>
#include <sstream>

namespace sim {

std::ostream &operator<<(std::ostream &out, Hex number) { return out << hex(number.value, 1); }

std::string hex(std::uint64_t value, int digits) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex;
  // A width lasts for the next output only, so it comes after the prefix: hex(10, 4) gives 0x000A.
  text.width(digits);
  text.fill('0');
  text << value;
  return text.str();
}

}  // namespace sim
