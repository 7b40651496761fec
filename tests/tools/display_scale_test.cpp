// The quantities behind value indexes, as the display-scale code of an
// item's minimum word counts them, both ways.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/catalogue/display_scale.h"

namespace {

using tool::parse_quantity;
using tool::quantity_text;

// The quantity is the low 24 bits of minimum plus index times step. Here they are 0x0186A0 =
// 100000, in hundredths of a millivolt, so index 40 gives 100000 + 40 * 500 = 120000, shown as
// 1200.00 mV. With 161 values the last index is 160, or 1800 mV.
constexpr ITEM_INFO kDram{.id = 0x03020015, .minimum = 0xFE0186A0, .step = 500, .count = 161};
// The low 24 bits are signed: 0xFFFD85 is -635, so index 127 gives -635 + 127 * 5 = 0 mV and index
// 120 gives -35 mV.
constexpr ITEM_INFO kCoreOffset{.id = 0x03020012, .minimum = 0xFFFD85, .step = 5, .count = 255};
constexpr ITEM_INFO kCoreFixed{.id = 0x03020012, .minimum = 600, .step = 5, .count = 221};
constexpr ITEM_INFO kBclk{.id = 0x03010011, .minimum = 0xFF009C40, .step = 10, .count = 49801};
constexpr ITEM_INFO kGraphicsRatio{.id = 0x03010060, .minimum = 0x02000001, .step = 1, .count = 60};
constexpr ITEM_INFO kPlainValue{.id = 0x03060F0A, .minimum = 0, .step = 1, .count = 31};

TEST(DisplayScaleTest, AnIndexShowsAsItsQuantity) {
  const struct {
    const ITEM_INFO &info;
    std::int32_t index;
    std::optional<std::string> text;
  } cases[] = {
      {kDram, 40, "1200.00 mV"},   {kDram, 1, "1005.00 mV"},       {kCoreOffset, 120, "-35 mV"},
      {kCoreOffset, 127, "0 mV"},  {kCoreFixed, 100, "1100 mV"},   {kBclk, 6000, "100.000 MHz"},
      {kGraphicsRatio, 21, "22x"}, {kPlainValue, 3, std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(quantity_text(c.info, c.index), c.text) << c.index;
}

// The reverse of the test above, and exact: a quantity that falls between two steps is refused,
// not rounded. 1202 mV is 120200, which lies 20200 above the minimum, or 40.4 steps of 500.
TEST(DisplayScaleTest, AQuantityInTheItemsUnitGivesItsIndex) {
  const struct {
    const ITEM_INFO &info;
    const char *operand;
    std::optional<std::int32_t> index;
  } cases[] = {
      {kDram, "1.2V", 40},
      {kDram, "1200mV", 40},
      {kDram, "1225.00 mV", 45},
      {kDram, "1.005V", 1},
      {kDram, "1.2251V", std::nullopt},  // between two steps
      {kDram, "1202mV", std::nullopt},   // not on a step
      {kDram, "0.9V", std::nullopt},     // below the range
      {kDram, "1.9V", std::nullopt},     // above it
      {kDram, "1.2MHz", std::nullopt},   // another kind's unit
      {kDram, "V", std::nullopt},
      {kDram, "1..2V", std::nullopt},
      {kCoreOffset, "-35mV", 120},
      {kCoreFixed, "1.1V", 100},
      {kBclk, "100MHz", 6000},
      {kBclk, "100010kHz", 6001},
      {kGraphicsRatio, "22x", 21},
      {kPlainValue, "3mV", std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(parse_quantity(c.operand, c.info), c.index) << c.operand;
}

}  // namespace
