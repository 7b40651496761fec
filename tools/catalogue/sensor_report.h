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

// For each kind with sensors, in the order of kSensorKinds: its heading, then
// its sensors in the order given, one a line: the name with a colon, the
// reading right-aligned, the limits, a fan's sources and ALARM for a reading
// outside the limits.
// Names and readings line up across the whole report; a blank line separates
// the groups:
//   Temperatures
//   CPU:          +45.0°C  (low = +35.0°C, high = +105.0°C)
//   ...
//
//   Fans
//   CPU Fan:     1500 RPM  (min = 400 RPM)  sources: CPU
void print_sensor_report(std::ostream &out, const std::vector<SensorReading> &readings);

}  // namespace tool
