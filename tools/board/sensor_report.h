// The readings of tavrin sensors as text: a heading per kind of sensor and
// one line per sensor under it.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "contract/host_api.h"
#include "tools/board/fan_bank_sources.h"
#include "tools/catalogue/sensor_text.h"

namespace tool {

struct SensorReading {
  SensorKind kind;
  ITEM_INFO info;
  ITEM_STATUS status;
  std::optional<FanSources> sources{};  // a fan's: what drives it
};

// The sensor's name, or its ITEM_ID for a nameless item.
std::string sensor_name(const ITEM_INFO &info);

// The chip's heading as lm-sensors prints one (its name and its adapter),
// then for each kind with sensors, in the order of kSensorKinds, after a
// blank line: its heading, then its sensors in the order given, one a line:
// the name with a colon, the reading right-aligned, the limits, and ALARM
// for a reading outside the limits; a fan's sources follow on a line of
// their own. Names and readings line up across the whole report:
//   superio_hwm-isa-0295
//   Adapter: ISA adapter (the Super I/O's hardware monitor, ports 0x295 and 0x296)
//
//   Temperatures
//   CPU:          +45.0°C  (low = +35.0°C, high = +105.0°C)
//   ...
//
//   Fans
//   CPU Fan:     1500 RPM  (min = 400 RPM)
//     sources: CPU
void print_sensor_report(std::ostream &out, const std::vector<SensorReading> &readings);

}  // namespace tool
