/*
 * Checks the trace formatter by comparing the text it returns with the expected expansion, first
 * through a table of single-argument directives and then through separate cases. These cover line
 * ends, malformed directives, strings, a null format and output that is too long. The returned
 * pointer refers to storage the formatter owns, so the overlong results are copied into strings
 * before the next call.
 */
#include "items/core/trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct FormatCase {
  const char *format;
  // Negative numbers are passed as their 32-bit pattern, and the directive decides whether they
  // are read as signed.
  std::uint32_t argument;
  const char *expected;
};

class FormatOneArgument : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatOneArgument, ExpandsAsTheDirectiveSays) {
  const FormatCase &c = GetParam();
  EXPECT_STREQ(FormatTrace(c.format, c.argument), c.expected);
}

// The sign stands outside the width: -42 with a width of five gives a minus and then five places.
// Lower-case x still prints capitals, and a number wider than its field is printed whole.
INSTANTIATE_TEST_SUITE_P(
    Directives, FormatOneArgument,
    testing::Values(FormatCase{"%08X", 0x13060040, "13060040"}, FormatCase{"%08X", 0, "00000000"},
                    FormatCase{"%X", 0, "0"}, FormatCase{"%x", 255, "FF"},
                    FormatCase{"%05d", static_cast<std::uint32_t>(-42), "-00042"},
                    FormatCase{"%5d", static_cast<std::uint32_t>(-42), "-   42"},
                    FormatCase{"%d", 0x80000000u, "-2147483648"}, FormatCase{"%u", 4294967295u, "4294967295"},
                    FormatCase{"%3u", 12345, "12345"}, FormatCase{"%c!", 'A', "A!"},
                    FormatCase{"100%%", 0, "100%"},
                    // a width of ten cannot be written: 1 is the width, 0 an unknown conversion
                    FormatCase{"%10d", 7, "d"},
                    FormatCase{"register item %08X\n", 0x000600A0, "register item 000600A0\r\n"}));

TEST(FormatTrace, TurnsEveryLineEndIntoCarriageReturnLineFeed) {
  EXPECT_STREQ(FormatTrace("a\r\nb\n"), "a\r\nb\r\n");
  // Carriage returns in the format are dropped and each line feed brings its own, so an existing
  // pair is not doubled.
  EXPECT_STREQ(FormatTrace("\r\r"), "");
}

TEST(FormatTrace, PercentAtTheEndEndsTheOutput) { EXPECT_STREQ(FormatTrace("abc%"), "abc"); }

TEST(FormatTrace, UnknownConversionTakesNoArgument) {
  // The unknown directive prints nothing and leaves 5 for the next one.
  EXPECT_STREQ(FormatTrace("%q%d", 5), "5");
  EXPECT_STREQ(FormatTrace("[%07q]%X", 0xAB), "[]AB");
}

TEST(FormatTrace, StringsAreCopiedUnchanged) {
  EXPECT_STREQ(FormatTrace("%s|%s", "a\nb", static_cast<const char *>(nullptr)), "a\nb|(null)");
}

TEST(FormatTrace, NullFormatLeavesThePreviousLine) {
  const char *previous = FormatTrace("kept %d", 1);
  // The answer comes from other storage, so the earlier pointer still reads as before.
  EXPECT_STREQ(FormatTrace(nullptr), "Null");
  EXPECT_STREQ(previous, "kept 1");
}

TEST(FormatTrace, LongExpansionIsCutWithoutOverrunningTheBuffer) {
  const std::string long_text(300, 'x');
  const std::string line = FormatTrace("%s%s", long_text.c_str(), long_text.c_str());
  EXPECT_EQ(line, std::string(127, 'x'));
  // The nines build a width of 999, so padding has to respect the same limit of 127 characters as
  // copied text.
  EXPECT_EQ(FormatTrace("%0999d", 1), std::string(127, '0'));
  const std::string after = FormatTrace("short");
  EXPECT_EQ(after, "short");
}

}  // namespace
