#include "tools/catalogue/sensor_text.h"

#include <array>
#include <cstdlib>

#include "host/item_text.h"
#include "tools/catalogue/item_text.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace {

struct KindText {
  SensorKind kind;
  std::uint8_t code;  // the kind byte of the ITEM_ID
  std::string_view heading;
  std::string_view key;  // the name of the kind's array in JSON
  std::string_view unit;
  std::string_view unit_gap;  // between the number and its unit
  int decimals;
  bool plus_sign;
};

constexpr std::array<KindText, 3> kKindTexts{{
    {SensorKind::temperature, 0x03, "Temperatures", "temperatures", "°C", "", 1, true},
    {SensorKind::fan, 0x04, "Fans", "fans", "RPM", " ", 0, false},
    {SensorKind::voltage, 0x02, "Voltages", "voltages", "V", " ", 3, true},
}};

constexpr bool rows_in_kind_order() {
  for (std::size_t row = 0; row < kKindTexts.size(); ++row) {
    if (static_cast<std::size_t>(kKindTexts[row].kind) != row) return false;
  }
  return true;
}
static_assert(rows_in_kind_order(), "the row of a kind is at its position");

constexpr std::string_view kLimitsOpen = "(";
constexpr std::string_view kLimitsClose = ")";
constexpr std::string_view kLimitSeparator = ", ";
constexpr std::string_view kLimitEquals = " = ";

const KindText &text_of(SensorKind kind) { return kKindTexts[static_cast<std::size_t>(kind)]; }

// The value divided by 10^decimals, with exactly that many digits after the point.
std::string fixed_point(std::int32_t value, int decimals, bool plus_sign) {
  std::int64_t scale = 1;
  for (int digit = 0; digit < decimals; ++digit) scale *= kDecimalBase;
  std::int64_t magnitude = std::abs(std::int64_t{value});
  std::string text = value < 0 ? "-" : plus_sign ? "+" : "";
  text += std::to_string(magnitude / scale);
  if (decimals > 0) {
    std::string fraction = std::to_string(magnitude % scale);
    text.append(".").append(static_cast<std::size_t>(decimals) - fraction.size(), '0').append(fraction);
  }
  return text;
}

}  // namespace

std::optional<SensorKind> sensor_kind(const ITEM_INFO &info) {
  if ((info.flags & ITEM_FLAG_MONITOR) == 0) return std::nullopt;
  const std::uint8_t code = item_kind(info.id);
  for (const KindText &text : kKindTexts) {
    if (text.code == code) return text.kind;
  }
  return std::nullopt;
}

std::string_view sensor_heading(SensorKind kind) { return text_of(kind).heading; }

std::string_view sensor_key(SensorKind kind) { return text_of(kind).key; }

std::string_view sensor_unit(SensorKind kind) { return text_of(kind).unit; }

int sensor_decimals(SensorKind kind) { return text_of(kind).decimals; }

std::string sensor_value_text(SensorKind kind, std::int32_t value) {
  const KindText &text = text_of(kind);
  return fixed_point(value, text.decimals, text.plus_sign).append(text.unit_gap).append(text.unit);
}

std::string sensor_reading_text(SensorKind kind, const ITEM_STATUS &status) {
  return host::is_success(status.status) ? sensor_value_text(kind, status.value)
                                         : host::status_text(status.status);
}

std::vector<SensorLimit> sensor_limits(SensorKind kind, const ITEM_INFO &info) {
  switch (kind) {
    case SensorKind::temperature:
      return {{"low", info.low_limit}, {"high", info.high_limit}};
    case SensorKind::fan:
      return {{"min", lowest_value(info.minimum)}};
    case SensorKind::voltage:
      return {{"min", info.low_limit}, {"max", info.high_limit}};
  }
  return {};
}

std::string sensor_limits_words(SensorKind kind, const ITEM_INFO &info) {
  std::string text;
  std::string_view separator;
  for (const auto &[name, value] : sensor_limits(kind, info)) {
    text.append(separator).append(name).append(kLimitEquals).append(sensor_value_text(kind, value));
    separator = kLimitSeparator;
  }
  return text;
}

std::string sensor_limits_text(SensorKind kind, const ITEM_INFO &info) {
  return std::string(kLimitsOpen).append(sensor_limits_words(kind, info)).append(kLimitsClose);
}

bool sensor_alarm(SensorKind kind, const ITEM_INFO &info, const ITEM_STATUS &status) {
  if (!host::is_success(status.status)) return false;
  const std::vector<SensorLimit> limits = sensor_limits(kind, info);
  return (!limits.empty() && status.value < limits.front().value) ||
         (limits.size() > 1 && status.value > limits.back().value);
}

}  // namespace tool
