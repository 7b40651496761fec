// The text forms of the state file's names, GUIDs and bytes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "sim/state/state_text.h"

namespace {

// Checks the text conversions in both directions: a valid text comes back unchanged, while a
// malformed one makes utf8_text throw and makes the two parsers return nullopt. The parsers take
// hex digits in either case; the formatters write upper case.
TEST(StateTextTest, NamesConvertBetweenUtf16AndUtf8BothWays) {
  const struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"Setup", "Setup"},
      {u"Caf\u00e9", "Caf\xC3\xA9"},
      {u"\u2713", "\xE2\x9C\x93"},
      {u"\U0001F50C", "\xF0\x9F\x94\x8C"},  // a surrogate pair
      {u"\u07FF\u0800\uFFFF", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sim::utf8_text(c.utf16), c.utf8);
    EXPECT_EQ(sim::utf16_text(c.utf8), c.utf16) << c.utf8;
  }
}

TEST(StateTextTest, LoneSurrogatesHaveNoUtf8Form) {
  // 0xD800 can only open a surrogate pair and 0xDC00 can only close one. The texts cover a high
  // half at the end, a low half with nothing before it, and a high half followed by an ordinary
  // letter.
  for (const std::u16string &text :
       {std::u16string{u'A', 0xD800}, std::u16string{0xDC00, u'A'}, std::u16string{0xD800, u'A'}}) {
    EXPECT_THROW(sim::utf8_text(text), std::invalid_argument);
  }
}

TEST(StateTextTest, GuidTextHasTheFieldsInTheirByteOrder) {
  EXPECT_EQ(sim::guid_text(sim::kBoardSetupGuid), "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9");
  EXPECT_EQ(sim::parse_guid("EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"), sim::kBoardSetupGuid);
  EXPECT_EQ(sim::parse_guid("8be4df61-93ca-11d2-aa0d-00e098032b8c"), sim::kGlobalVariableGuid);
}

TEST(StateTextTest, TextThatIsNoGuidIsRefused) {
  // Only the bare 8-4-4-4-12 grouping parses: a misplaced hyphen is refused although the total
  // length is right, and so is a trailing space after a complete GUID.
  for (const char *text : {"", "EC87D643EBA44BB5A1E53F3E36B20DA9", "{EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9}",
                           "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA", "EC87D643-EBA4-4BB5-A1E53-F3E36B20DA9",
                           "EC87D64G-EBA4-4BB5-A1E5-3F3E36B20DA9", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9 "}) {
    EXPECT_EQ(sim::parse_guid(text), std::nullopt) << text;
  }
}

TEST(StateTextTest, BytesAreTwoHexDigitsEach) {
  const std::vector<std::uint8_t> bytes{0x00, 0x09, 0xA0, 0xFF};
  EXPECT_EQ(sim::hex_text(bytes), "0009A0FF");
  EXPECT_EQ(sim::parse_hex("0009a0Ff"), bytes);
  EXPECT_EQ(sim::parse_hex(""), std::vector<std::uint8_t>{});
  for (const char *text : {"0", "000", "0g", " 00", "0x00"})
    EXPECT_EQ(sim::parse_hex(text), std::nullopt) << text;
}

}  // namespace
