// The trace of the Super I/O chip's hardware monitor banks (0x295/0x296)
// and the sensor window (0xA00..0xAFF) with the reading at each offset.
// The chip's configuration space logs its own events.
#pragma once

#include <memory>

#include "sim/trace/event.h"

namespace sim {

std::unique_ptr<PortTrace> hardware_monitor_trace();
std::unique_ptr<PortTrace> sensor_window_trace();

}  // namespace sim
