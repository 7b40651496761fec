// The quantity behind an item's value index, as the top byte of the item's
// minimum word (its display-scale code) and its kind say how raw values
// count:
//   0x00  a plain number; on a voltage item with a range, millivolts
//   0xFE  hundredths of a millivolt (the board's rail voltages)
//   0xFF  thousandths of a megahertz (the base clock)
//   0x02  a ratio, a multiplier of its domain's reference clock
// Raw = lowest + index x step. Other codes, and items without a range,
// have no quantity.
//
// That holds for settings only: a monitor's value word is its reading,
// already in its unit (tenths of °C, RPM, mV), shown as tavrin sensors shows
// it. value_quantity_text and values_text are the one conversion that the
// tools and the page show an item's value and range with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "contract/host_api.h"

namespace tool {

// "1225.00 mV", "100.000 MHz", "22x" for a setting's value index; nothing
// when the item has no unit.
std::optional<std::string> quantity_text(const ITEM_INFO &info, std::int32_t index);
// The quantity of any item's value word: a sensor's reading ("+12.000 V",
// "+43.0°C", "1182 RPM"), another monitor's in its unit, a setting's index
// as quantity_text gives it.
std::optional<std::string> value_quantity_text(const ITEM_INFO &info, std::int32_t value);
// A ratio's unit: a multiplier of its domain's reference clock.
constexpr std::string_view kRatioUnit = "x";
constexpr std::string_view kMillivoltUnit = "mV";

// A value word as a number in the item's unit, for the JSON: a sensor's
// reading (43.0 °C), a setting's index as its quantity (1200.0 mV for
// index 40 of "DRAM Voltage"). Nothing when the item has no unit.
struct Quantity {
  double amount;
  std::string_view unit;
};
std::optional<std::string_view> unit_of(const ITEM_INFO &info);
std::optional<Quantity> value_quantity(const ITEM_INFO &info, std::int32_t value);
// The item's values in words: a list's labels ("0=Disabled, 1=Auto"), a
// sensor's limits as tavrin sensors prints them ("low = +35.0°C, high =
// +105.0°C"), a range ("min 1000.00 mV, step 5.00 mV, count 161", in the unit
// when the item has one), or "-" for an item without either.
std::string values_text(const ITEM_INFO &info);
// The same for a raw value in the item's own counting.
std::optional<std::string> raw_quantity_text(const ITEM_INFO &info, std::int64_t raw);
// The value index a quantity spells: a decimal number and a unit the item
// counts in, in any letter case ("1.05V", "1050mv", "1050.00 mV", "100MHz",
// "22x"). Nothing when
// the item has no unit, the unit is not its kind's, or the quantity is not
// one of the item's values.
std::optional<std::int32_t> parse_quantity(std::string_view operand, const ITEM_INFO &info);

}  // namespace tool
