// A firmware service behind the SMI command port that finds its request
// through the general registers loaded before the command's write (the
// driver's SetPortValReg). The command port offers each such command to
// its services in turn until one takes it.
#pragma once

#include <cstdint>

#include "sim/core/ports.h"

namespace sim {

// The status byte that answers a flash or capsule request.
constexpr std::uint8_t kRequestAccepted = 0;
constexpr std::uint8_t kRequestRefused = 1;

class SmiService {
 public:
  virtual ~SmiService() = default;
  // Runs the command when it is one of this service's; false otherwise.
  virtual bool handle(std::uint8_t command, const SmiRegisters &registers) = 0;
};

}  // namespace sim
