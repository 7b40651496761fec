// The memory the firmware's SMI services share with their caller: each
// request record and buffer is a range of RAM at a physical address the
// caller hands over. A range that does not lie wholly in RAM is recorded as
// a firmware error, and the request it belongs to goes unanswered.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sim/core/memory.h"
#include "sim/firmware/firmware_errors.h"

namespace sim {

class SharedMemory {
 public:
  SharedMemory(Memory &memory, FirmwareErrors &errors) : memory_(memory), errors_(errors) {}

  // The bytes of the range, or none; `what` names the range in the error.
  std::optional<std::span<std::uint8_t>> bytes(std::uint64_t address, std::uint64_t length,
                                               const char *what) const;

 private:
  Memory &memory_;
  FirmwareErrors &errors_;
};

}  // namespace sim
