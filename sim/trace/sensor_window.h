// The trace of the sensor window (0xA00..0xAFF), with the reading at each
// offset.
#pragma once

#include <memory>

#include "sim/trace/event.h"

namespace sim {

std::unique_ptr<PortTrace> sensor_window_trace();

}  // namespace sim
