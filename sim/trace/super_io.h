// The trace of the Super I/O chip's ports: its configuration space
// (0x2E/0x2F, with the entry key, the logical device and the register
// names it knows), the hardware monitor's banks (0x295/0x296) and the
// sensor window (0xA00..0xAFF) with the reading at each offset.
#pragma once

#include <memory>

#include "sim/trace/event.h"

namespace sim {

std::unique_ptr<PortTrace> super_io_config_trace();
std::unique_ptr<PortTrace> hardware_monitor_trace();
std::unique_ptr<PortTrace> sensor_window_trace();

}  // namespace sim
