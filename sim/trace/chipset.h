// The trace of the chipset's ports: CMOS RAM behind its two index/data
// pairs, the SMBus host controller's registers with each transaction they
// run (address, register, value and result), and the PM1 event block with
// its release-signal register.
#pragma once

#include <cstdint>
#include <memory>

#include "sim/trace/event.h"

namespace sim {

std::unique_ptr<PortTrace> cmos_trace();
std::unique_ptr<PortTrace> smbus_trace(std::uint16_t base);
std::unique_ptr<PortTrace> pm1_trace(std::uint16_t base);

}  // namespace sim
