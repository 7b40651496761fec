// The hardware monitor's readings in the words and units that people expect:
// which items are sensors, their readings with the unit, and their limits.
// Values arrive as the items report them: tenths of a degree Celsius,
// revolutions per minute, millivolts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/host_api.h"

namespace tool {

enum class SensorKind { temperature, fan, voltage };

// The sensor kinds in the order they are printed.
constexpr SensorKind kSensorKinds[] = {SensorKind::temperature, SensorKind::fan, SensorKind::voltage};

// The kind of a sensor item: one flagged as a monitor whose kind byte (bits
// 23..16 of its ITEM_ID) is a temperature, a fan speed or a voltage.
std::optional<SensorKind> sensor_kind(const ITEM_INFO &info);

// "Temperatures", "Fans", "Voltages".
std::string_view sensor_heading(SensorKind kind);
// "temperatures", "fans", "voltages".
std::string_view sensor_key(SensorKind kind);
// "°C", "RPM", "V".
std::string_view sensor_unit(SensorKind kind);
// Digits after the decimal point in the unit: 1, 0, 3.
int sensor_decimals(SensorKind kind);

// The value in the unit with its unit: "+45.0°C", "-10.0°C", "1500 RPM", "+12.000 V".
std::string sensor_value_text(SensorKind kind, std::int32_t value);

// The value of a read in the unit, or the status in words when the read did not succeed.
std::string sensor_reading_text(SensorKind kind, const ITEM_STATUS &status);

struct SensorLimit {
  std::string_view name;
  std::int32_t value;  // as the item's values: tenths of °C, RPM, mV
};

// Temperatures and voltages: the item's low and high limits, named "low" and
// "high" or "min" and "max"; fans: the lowest value, named "min".
std::vector<SensorLimit> sensor_limits(SensorKind kind, const ITEM_INFO &info);

// "low = +35.0°C, high = +105.0°C", "min = +10.800 V, max = +13.200 V", "min = 400 RPM".
std::string sensor_limits_words(SensorKind kind, const ITEM_INFO &info);
// The same in parentheses, as the report prints it.
std::string sensor_limits_text(SensorKind kind, const ITEM_INFO &info);

// A reading that succeeded and lies outside the sensor's limits: below the
// low or minimum one, above the high or maximum one.
bool sensor_alarm(SensorKind kind, const ITEM_INFO &info, const ITEM_STATUS &status);

// What the report shows after the limits of a sensor in alarm.
constexpr std::string_view kAlarmText = "ALARM";

}  // namespace tool
