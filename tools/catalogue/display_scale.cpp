/*
 * Turns an item's raw values into quantities with units, and a typed quantity back into a value
 * index. scale_of picks a Scale from the top byte of the minimum word and the item's kind, and the
 * conversions for settings build on it. Functions that take any item's value ask for a sensor kind
 * first, then treat another monitor's value as a raw reading and a setting's value as an index.
 * Raw values stay integers until the final text or double, so parsing accepts exact matches alone.
 */
#include "tools/catalogue/display_scale.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "tools/catalogue/item_text.h"
#include "tools/catalogue/sensor_text.h"
#include "tools/cli/name_match.h"

namespace tool {

namespace {

constexpr unsigned kScaleShift = 24;
constexpr std::uint8_t kPlainScale = 0x00;
constexpr std::uint8_t kHundredthMillivoltScale = 0xFE;
constexpr std::uint8_t kThousandthMegahertzScale = 0xFF;
constexpr std::uint8_t kRatioScale = 0x02;
constexpr std::uint8_t kVoltageKind = 0x02;

constexpr std::string_view kNoValues = "-";
constexpr std::string_view kLabelSeparator = ", ";

// A unit a quantity may be written in, and how many raw counts one of it is.
struct Unit {
  std::string_view name;
  std::int64_t raw_per_unit;
};

// How an item's raw values count: the unit they are shown in, with how many
// decimals, and every unit a quantity may be given in.
struct Scale {
  Unit shown;
  int decimals;
  std::string_view gap;  // between the number and the unit
  std::array<Unit, 2> accepted;
};

constexpr Scale kMillivolts{{kMillivoltUnit, 1}, 0, " ", {{{kMillivoltUnit, 1}, {"V", 1000}}}};
constexpr Scale kHundredthMillivolts{{kMillivoltUnit, 100}, 2, " ", {{{kMillivoltUnit, 100}, {"V", 100000}}}};
constexpr Scale kThousandthMegahertz{{"MHz", 1000}, 3, " ", {{{"MHz", 1000}, {"kHz", 1}}}};
// The array holds two units, so the single unit of a ratio fills both places.
constexpr Scale kRatio{{kRatioUnit, 1}, 0, "", {{{kRatioUnit, 1}, {kRatioUnit, 1}}}};

// Gives nothing for an item without values or with labels, whose numbers stand for words.
std::optional<Scale> scale_of(const ITEM_INFO &info) {
  if (info.count <= 0 || has_labels(info)) return std::nullopt;
  // The low 24 bits hold the lowest value and the shift drops them: 0xFE0186A0 gives the code
  // 0xFE.
  const auto code = static_cast<std::uint8_t>(info.minimum >> kScaleShift);
  const std::uint8_t kind = item_kind(info.id);
  switch (code) {
    case kPlainScale:
      // The plain code names no unit itself, so the item's kind decides.
      if (kind == kVoltageKind) return kMillivolts;
      return std::nullopt;
    case kHundredthMillivoltScale:
      return kHundredthMillivolts;
    case kThousandthMegahertzScale:
      return kThousandthMegahertz;
    case kRatioScale:
      return kRatio;
    default:
      return std::nullopt;
  }
}

std::int64_t power_of_ten(int exponent) {
  std::int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// Splits the raw value into whole units and a fraction cut to the scale's decimals. With 1000
// counts per MHz, raw 100005 gives 100 and a fraction of 5, padded to "100.005 MHz".
std::string scaled_text(const Scale &scale, std::int64_t raw) {
  const std::int64_t per_unit = scale.shown.raw_per_unit;
  // The sign is written apart, because integer division would lose it for a value between minus
  // one and zero: -50 hundredths give "-0.50 mV".
  std::string text = raw < 0 ? "-" : "";
  const std::int64_t magnitude = std::llabs(raw);
  text += std::to_string(magnitude / per_unit);
  if (scale.decimals > 0) {
    const std::int64_t fraction = (magnitude % per_unit) * power_of_ten(scale.decimals) / per_unit;
    std::string digits = std::to_string(fraction);
    text += "." + std::string(static_cast<std::size_t>(scale.decimals) - digits.size(), '0') + digits;
  }
  return text.append(scale.gap).append(scale.shown.name);
}

// A decimal number as digits and the count of digits after the point.
struct Decimal {
  std::int64_t digits = 0;
  int fraction_digits = 0;
};

constexpr int kMostDigits = 15;

// Reads "1.05" as digits 105 with 2 fraction digits, which avoids rounding. A minus sign may lead,
// but a plus sign, a second point or a blank gives nothing, and so does text without a digit.
std::optional<Decimal> parse_decimal(std::string_view text) {
  Decimal decimal;
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  bool point = false;
  int count = 0;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) == 0 || ++count > kMostDigits) return std::nullopt;
    decimal.digits = decimal.digits * 10 + (c - '0');
    if (point) ++decimal.fraction_digits;
  }
  if (count == 0) return std::nullopt;
  if (negative) decimal.digits = -decimal.digits;
  return decimal;
}

}  // namespace

std::optional<std::string> raw_quantity_text(const ITEM_INFO &info, std::int64_t raw) {
  const std::optional<Scale> scale = scale_of(info);
  if (!scale) return std::nullopt;
  return scaled_text(*scale, raw);
}

std::optional<std::string> quantity_text(const ITEM_INFO &info, std::int32_t index) {
  // The index is widened first so that the product is computed in 64 bits. With a lowest value of
  // 100000 and a step of 500, index 45 gives raw 122500, or "1225.00 mV" in hundredths of a
  // millivolt.
  return raw_quantity_text(info, lowest_value(info.minimum) + std::int64_t{index} * info.step);
}

std::optional<std::string> value_quantity_text(const ITEM_INFO &info, std::int32_t value) {
  // Sensors must be asked about before the monitor flag, as their unit and decimals come from the
  // sensor kind and not from the scale code.
  if (const std::optional<SensorKind> kind = sensor_kind(info)) return sensor_value_text(*kind, value);
  if ((info.flags & ITEM_FLAG_MONITOR) != 0) return raw_quantity_text(info, value);
  return quantity_text(info, value);
}

std::optional<std::string_view> unit_of(const ITEM_INFO &info) {
  if (const std::optional<SensorKind> kind = sensor_kind(info)) return sensor_unit(*kind);
  if (const std::optional<Scale> scale = scale_of(info)) return scale->shown.name;
  return std::nullopt;
}

std::optional<Quantity> value_quantity(const ITEM_INFO &info, std::int32_t value) {
  if (const std::optional<SensorKind> kind = sensor_kind(info))
    return Quantity{static_cast<double>(value) / static_cast<double>(power_of_ten(sensor_decimals(*kind))),
                    sensor_unit(*kind)};
  const std::optional<Scale> scale = scale_of(info);
  if (!scale) return std::nullopt;
  const bool reading = (info.flags & ITEM_FLAG_MONITOR) != 0;
  // A monitor's value is already the raw count, while a setting's value is an index that must be
  // turned into one.
  const std::int64_t raw = reading ? value : lowest_value(info.minimum) + std::int64_t{value} * info.step;
  return Quantity{static_cast<double>(raw) / static_cast<double>(scale->shown.raw_per_unit),
                  scale->shown.name};
}

std::string values_text(const ITEM_INFO &info) {
  if (has_labels(info)) {
    std::string text;
    for (std::int32_t value = 0; value < info.count; ++value) {
      // A value without a label is left out, but the others keep their own numbers.
      if (info.labels[value] == nullptr) continue;
      text.append(text.empty() ? "" : kLabelSeparator).append(std::to_string(value)).append("=");
      text.append(info.labels[value]);
    }
    return text.empty() ? std::string(kNoValues) : text;
  }
  if (const std::optional<SensorKind> kind = sensor_kind(info)) return sensor_limits_words(*kind, info);
  if (info.count <= 0) return std::string(kNoValues);
  // Falls back to the bare number for an item without a scale, so a range is shown even when its
  // unit is unknown.
  auto number = [&info](std::int64_t raw) {
    return raw_quantity_text(info, raw).value_or(std::to_string(raw));
  };
  return "min " + number(lowest_value(info.minimum)) + ", step " + number(info.step) + ", count " +
         std::to_string(info.count);
}

// Undoes quantity_text in whole numbers. With a lowest value of 100000 and a step of 500 in
// hundredths of a millivolt, "1.05V" is 105 x 100000 / 100 = 105000 counts, 5000 above the lowest,
// so index 10.
std::optional<std::int32_t> parse_quantity(std::string_view operand, const ITEM_INFO &info) {
  const std::optional<Scale> scale = scale_of(info);
  if (!scale || info.step <= 0) return std::nullopt;
  // The order of the units matters: "1050mV" also ends in "V", and trying that first would leave
  // "1050m", which is no number and ends the search.
  for (const Unit &unit : scale->accepted) {
    if (operand.size() <= unit.name.size() ||
        !cli::same_ignoring_case(operand.substr(operand.size() - unit.name.size()), unit.name))
      continue;
    std::string_view number = operand.substr(0, operand.size() - unit.name.size());
    while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
    const std::optional<Decimal> decimal = parse_decimal(number);
    if (!decimal) return std::nullopt;
    const std::int64_t divisor = power_of_ten(decimal->fraction_digits);
    const std::int64_t scaled = decimal->digits * unit.raw_per_unit;
    // A remainder means that the quantity is finer than one raw count, which is refused and not
    // rounded.
    if (scaled % divisor != 0) return std::nullopt;
    const std::int64_t offset = scaled / divisor - lowest_value(info.minimum);
    // Likewise, a quantity between two steps is refused and not moved to the nearest.
    if (offset % info.step != 0) return std::nullopt;
    const std::int64_t index = offset / info.step;
    // A quantity below the lowest value gives a negative index, one above the range an index of
    // count or more.
    if (index < 0 || index >= info.count) return std::nullopt;
    return static_cast<std::int32_t>(index);
  }
  return std::nullopt;
}

}  // namespace tool
