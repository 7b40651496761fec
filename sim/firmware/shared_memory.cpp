#include "sim/firmware/shared_memory.h"

#include <sstream>
#include <stdexcept>

#include "sim/base/hex.h"

namespace sim {

std::optional<std::span<std::uint8_t>> SharedMemory::bytes(std::uint64_t address, std::uint64_t length,
                                                           const char *what) const {
  try {
    return memory_.ram_bytes(address, length);
  } catch (const std::out_of_range &) {
    errors_.record((std::ostringstream() << what << " at " << Hex{address} << " is not in RAM").str());
    return std::nullopt;
  }
}

}  // namespace sim
