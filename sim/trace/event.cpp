/*
 * Formats a number as 0x and upper-case digits, zero-padded: 0x2F in four digits is 0x002F.
 */
#include "sim/trace/event.h"

#include <sstream>

namespace sim {

std::string hex(std::uint64_t value, int digits) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex;
  text.width(digits);
  text.fill('0');
  text << value;
  return text.str();
}

}  // namespace sim
