// The tool's shared helpers: descriptor words in text, option parsing and
// table layout.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue/item_text.h"
#include "tools/commands/command.h"
#include "tools/text/table.h"

namespace {

// The kind is the second-highest byte: 0x03010004 holds 0x01 there, a frequency. A byte without a
// name is shown as two hex digits, so 0x03240000 gives "0x24" and 0x08000000 gives "0x00".
TEST(DescriptorTextTest, KindComesFromBits23To16OfTheId) {
  const struct {
    ITEM_ID id;
    const char *kind;
  } cases[] = {
      {0x03010004, "frequency"}, {0x03020000, "voltage"},  {0x06030001, "temperature"},
      {0x06040002, "fan speed"}, {0x00060001, "value"},    {0x13070000, "switch"},
      {0x10080003, "list"},      {0x030D0010, "combined"}, {0x03240000, "0x24"},
      {0x00FF0000, "0xFF"},      {0x08000000, "0x00"},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::kind_name(c.id), c.kind) << std::hex << c.id;
}

TEST(DescriptorTextTest, FlagWordsNameEachBitAndShowTheRestInHex) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(tool::flag_words(0), Words{});
  EXPECT_EQ(tool::flag_words(ITEM_FLAG_READ_ONLY), Words{"read-only"});
  // The words come in a fixed order, not that of the expression: hidden is given first and
  // expected last. The parentheses around the expected list keep the macro from splitting it at
  // its commas.
  EXPECT_EQ(
      tool::flag_words(ITEM_FLAG_HIDDEN | ITEM_FLAG_MONITOR | ITEM_FLAG_ATTRIBUTE27 | ITEM_FLAG_READ_ONLY),
      (Words{"read-only", "monitor", "host-attribute", "hidden"}));
  // Bits without a name are gathered into one hex word at the end, so bits 31 and 0 show together
  // as 0x80000001.
  EXPECT_EQ(tool::flag_words(ITEM_FLAG_MONITOR | 0x80000001), (Words{"monitor", "0x80000001"}));
}

// The top byte is dropped and bit 23 is taken as the sign: 0x00FFFC19 and 0xFFFFFC19 both leave
// 0xFFFC19, which is 16776217 - 16777216 = -999. In 0xFE000320 only 0x320 counts, giving 800.
TEST(DescriptorTextTest, LowestValueIsTheSigned24BitFieldWithoutTheScaleByte) {
  const struct {
    std::uint32_t minimum;
    std::int32_t lowest;
  } cases[] = {
      {0x00000000, 0},       {0x00FFFC19, -999},     {0xFFFFFC19, -999}, {0x02000005, 5},
      {0x007FFFFF, 8388607}, {0x00800000, -8388608}, {0xFE000320, 800},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::lowest_value(c.minimum), c.lowest) << std::hex << c.minimum;
}

// Three things must hold together: a list kind in the id, a count above zero and a label array.
// Each of the false cases lacks just one of them.
TEST(DescriptorTextTest, OnlyListItemsWithLabelsHaveLabels) {
  static const char *const kLabels[] = {"Off", "On"};
  EXPECT_TRUE(tool::has_labels({.id = 0x10080003, .count = 2, .labels = kLabels}));
  EXPECT_FALSE(tool::has_labels({.id = 0x10080003, .count = 2}));
  EXPECT_FALSE(tool::has_labels({.id = 0x10080003, .count = 0, .labels = kLabels}));
  EXPECT_FALSE(tool::has_labels({.id = 0x13070000, .count = 2, .labels = kLabels}));
}

TEST(DescriptorTextTest, ValuesShowTheirLabelWhenTheyHaveOne) {
  // The gap at index 1 lies within the count, yet has no text, so the value 1 must be shown bare.
  // The values 3 and -1 fall outside the array and must be caught before it is indexed.
  static const char *const kLabels[] = {"Auto", nullptr, "Manual"};
  const ITEM_INFO list_item{.id = 0x10080003, .count = 3, .labels = kLabels};
  const ITEM_INFO switch_item{.id = 0x13070000, .count = 3, .labels = kLabels};
  const struct {
    const ITEM_INFO &item;
    std::int32_t value;
    const char *text;
  } cases[] = {
      {list_item, 0, "0 (Auto)"}, {list_item, 1, "1"},   {list_item, 2, "2 (Manual)"},
      {list_item, 3, "3"},        {list_item, -1, "-1"}, {switch_item, 0, "0"},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::labelled_value(c.item, c.value), c.text) << c.value;
}

// The status bits combine: success is 1 and the default mark adds 32, hence 33 with both words. A
// code without words of its own, such as 7, is repeated as "status 7".
TEST(DescriptorTextTest, StatusWordsFollowTheirCode) {
  const struct {
    std::int32_t status;
    const char *words;
  } cases[] = {
      {STS_SUCCESS, "status 1: success"},
      {STS_SUCCESS | STS_DEFAULT, "status 33: success, default value"},
      {STS_NOT_SUPPORT, "status 0: not supported"},
      {STS_NOT_IMPLEMENTED, "status 2: not implemented"},
      {STS_NOT_SET, "status -1: no answer (lock busy)"},
      {7, "status 7: status 7"},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::status_words(c.status), c.words);
}

// The id is padded to eight upper-case hex digits without a prefix. The value is text that the
// caller has already formatted, so the dash in its place in the second line is passed in, while
// the dash for the name is put there by item_line.
TEST(DescriptorTextTest, ItemLineShowsADashForANamelessItem) {
  EXPECT_EQ(tool::item_line({.id = 0x00060001, .name = "Item flag"}, "64", STS_SUCCESS),
            "00060001  Item flag  64  (status 1: success)");
  EXPECT_EQ(tool::item_line({.id = 0x040600A0}, "-", STS_NOT_SUPPORT),
            "040600A0  -  -  (status 0: not supported)");
}

// A column is as wide as its widest cell plus two spaces: "00060001" has 8 characters, so NAME
// starts at offset 10, and "Item flag" has 9, so VALUE starts 11 further on. The last column is
// not padded.
TEST(TableTest, AlignsColumnsUnderTheHeaderWithNoTrailingSpaces) {
  std::ostringstream out;
  tool::print_table(out, {"ID", "NAME", "VALUE"},
                    {{"00060001", "Item flag", "64"}, {"0", "-", "not implemented"}});
  EXPECT_EQ(out.str(),
            "ID        NAME       VALUE\n"
            "00060001  Item flag  64\n"
            "0         -          not implemented\n");
}

}  // namespace
