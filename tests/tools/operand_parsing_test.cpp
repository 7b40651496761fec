// The operands that name an item and spell a value.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "tools/options/item_argument.h"
#include "tools/options/value_argument.h"

namespace {

// An id is exactly eight hex digits after at most one 0x or 0X. The refused rows sit close to
// that: seven and nine digits, a sign in place of a digit, a G, and 0x0x000601, which is eight
// characters long after its first prefix but has an x among them.
TEST(ItemOperandTest, EightHexDigitsAreAnIdAndAnythingElseIsAName) {
  const struct {
    std::string_view operand;
    std::optional<ITEM_ID> id;
  } cases[] = {
      {"00060001", 0x00060001},    {"0x00060001", 0x00060001},   {"0X0006000c", 0x0006000C},
      {"ffffffff", 0xFFFFFFFF},    {"0x60001", std::nullopt},    {"0006001", std::nullopt},
      {"000600011", std::nullopt}, {"0006000G", std::nullopt},   {"-0060001", std::nullopt},
      {"+0060001", std::nullopt},  {"0x0x000601", std::nullopt}, {"0x", std::nullopt},
      {"", std::nullopt},          {"Item flag", std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::parse_item_id(c.operand), c.id) << c.operand;
}

// Labels match in any letter case, as names do.
TEST(ValueOperandTest, NumbersFirstThenTheLabelsOfAListItem) {
  // A label's index is its value. The null entry has no label but still counts, so Manual is 2.
  // The label 10 stands at index 3, yet the operand 10 gives 10, since numbers are tried first.
  static const char *const kLabels[] = {"Auto", nullptr, "Manual", "10"};
  const ITEM_INFO list_item{.id = 0x10080003, .count = 4, .labels = kLabels};
  const ITEM_INFO plain_item{.id = 0x00060001};
  const struct {
    std::string_view operand;
    const ITEM_INFO &item;
    // Decimal operands must fit a signed 32-bit value, while hex ones are read as its 32 bits:
    // 0xFFFFFC19 is 2^32 - 999 and so gives -999. A sign together with 0x is refused.
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", plain_item, 0},
      {"64", plain_item, 64},
      {"007", plain_item, 7},
      {"-999", plain_item, -999},
      {"2147483647", plain_item, 2147483647},
      {"-2147483648", plain_item, INT32_MIN},
      {"2147483648", plain_item, std::nullopt},
      {"-2147483649", plain_item, std::nullopt},
      {"0x7F", plain_item, 0x7F},
      {"0XfF", plain_item, 0xFF},
      {"0xFFFFFC19", plain_item, -999},
      {"0xFFFFFFFF", plain_item, -1},
      {"0x100000000", plain_item, std::nullopt},
      {"-0x5", plain_item, std::nullopt},
      {"0x-5", plain_item, std::nullopt},
      {"0x", plain_item, std::nullopt},
      {"+5", plain_item, std::nullopt},
      {"", plain_item, std::nullopt},
      {" 5", plain_item, std::nullopt},
      {"5 ", plain_item, std::nullopt},
      {"1.5", plain_item, std::nullopt},
      {"12abc", plain_item, std::nullopt},
      {"Auto", plain_item, std::nullopt},
      {"Auto", list_item, 0},
      {"Manual", list_item, 2},
      {"auto", list_item, 0},
      {"MANUAL", list_item, 2},
      {"Manual ", list_item, std::nullopt},
      {"10", list_item, 10},
      {"", list_item, std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::parse_value(c.operand, c.item), c.value) << c.operand;
}

}  // namespace
