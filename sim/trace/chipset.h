// The trace of the chipset's ports: the SMBus host controller's registers
// (the controller logs each transfer itself), and the PM1 event block with
// its release-signal register.
#pragma once

#include <cstdint>
#include <memory>

#include "sim/trace/event.h"

namespace sim {

std::unique_ptr<PortTrace> smbus_trace(std::uint16_t base);
std::unique_ptr<PortTrace> pm1_trace(std::uint16_t base);

}  // namespace sim
