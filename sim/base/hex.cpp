#include "sim/base/hex.h"

#include <ios>

namespace sim {

std::ostream &operator<<(std::ostream &out, Hex number) {
  std::ios_base::fmtflags flags = out.flags();
  out << "0x" << std::hex << std::uppercase << number.value;
  out.flags(flags);
  return out;
}

}  // namespace sim
