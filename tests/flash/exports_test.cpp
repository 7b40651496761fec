// The exported interface: the data symbols as the library starts, the
// caller check of the check call, and the calls that need no firmware work.
#include <gmock/gmock.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "sim/board/board.h"
#include "tests/flash_library.h"

namespace flash_test {
namespace {

constexpr std::uint32_t kCallerRefused = 0x80000022;
constexpr std::uint32_t kBufferTooSmall = 0x80000021;

// GoogleTest builds a new fixture object for each test, so every test loads the library again and
// sees its exports as they are right after loading.
class FlashExportsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the load, so that whatever loading asks of the board would still be
    // in the log when a test reads it.
    sim::reset_board();
    library_.emplace(TAVRIN_FLASH64_PATH);
  }
  const FlashLibrary &library() const { return *library_; }

 private:
  // Optional, so that the load waits for SetUp instead of happening when the fixture is
  // constructed.
  std::optional<FlashLibrary> library_;
};

TEST_F(FlashExportsTest, TextExportsStartWithTheBoardsValues) {
  struct Case {
    const char *name;
    std::size_t size;
    const char *text;
  };
  const Case cases[] = {
      {"KAFU_mb", 20, "VELLA-R550S-TX-M2"},
      {"KAFU_customer", 8, "ZOVI"},
      {"KAFU_major_version", 4, "14"},
      {"KAFU_minor_version", 4, "02"},
      {"KAFU_date", 12, "04/01/2022"},
      {"KAFU_Model_String", 20, "VELLA R550S-TX M2"},
      {"KAFU_message", 128, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The whole field is compared, not just the string: "ZOVI" in its 8 bytes must be followed by
    // four NULs, and a stray byte after the text fails the row.
    std::vector<char> expected(c.size, 0);
    std::memcpy(expected.data(), c.text, std::strlen(c.text));
    const char *text = library().symbol<char>(c.name);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::vector<char>(text, text + c.size), expected) << "NUL-padded";
  }
}

TEST_F(FlashExportsTest, NumberExportsStartWithTheirValues) {
  struct Case {
    const char *name;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"KAFU_flash_size", 0x01000000},
      {"KAFU_caller_id", 0xFFFFFFFF},
      {"KAFU_systemflag", 6},
      {"KAFU_pmbase", 0x1800},
      {"KAFU_A_S5_Pkg", 7},
      {"KAFU_logo", 1},
      {"KAFU_product", 0},
      {"KAFU_boot_block_version", 0},
      {"KAFU_hardware_compatible_version", 0},
      {"KAFU_block_count", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto *value = library().symbol<std::uint32_t>(c.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, c.value);
  }
}

TEST_F(FlashExportsTest, LoadingTheLibraryAsksNothingOfTheBoard) {
  // SetUp has already loaded the library, so the log is read without any call made first.
  EXPECT_THAT(sim::board().log().entries(), testing::IsEmpty());
}

TEST_F(FlashExportsTest, CheckRefusesCallersItDoesNotKnowAndLeavesTheMessage) {
  // Written once, before the loop: a refused call that touched the message would show in its own
  // round and the later ones.
  std::strcpy(library().message_buffer(), "left by the caller");
  // The first value is the one KAFU_caller_id starts with, so a caller that never sets it is
  // refused too.
  for (std::uint32_t caller : {0xFFFFFFFFu, 0u, 0x0201u, 0x0301u, 0x2100u, 0x0400u, 0x00FFu}) {
    SCOPED_TRACE(testing::Message() << std::hex << caller);
    library().caller_id() = caller;
    // Set to a nonzero count every round, since the previous refusal left 0 and would hide a call
    // that does not clear it.
    library().block_count() = 17;
    EXPECT_EQ(library().check(nullptr, 0, 0), kCallerRefused);
    EXPECT_EQ(library().block_count(), 0);
    EXPECT_EQ(library().message(), "left by the caller");
  }
  EXPECT_THAT(sim::board().log().entries(), testing::IsEmpty());
}

TEST_F(FlashExportsTest, SoftwareVersionIsOneWhateverTheState) {
  EXPECT_EQ(library().sw_version(), 1u);
  // This caller gets past the caller check: the memory mappings expected below show that the check
  // reached the board before the version was asked again.
  library().caller_id() = 0x0100;
  library().check(nullptr, 0, 0);
  EXPECT_EQ(library().sw_version(), 1u);
  EXPECT_THAT(sim::board().log().of<sim::MemoryMap>(), testing::Not(testing::IsEmpty()));
}

TEST_F(FlashExportsTest, ReadBackRefusesABufferBelowSixteenMegabytesTouchingNothing) {
  // The buffer really holds 16 MB although the size given is one byte less, so a wrong write lands
  // in owned memory and lowers the count of 0xA5 bytes.
  std::vector<std::uint8_t> buffer(0x1000000, 0xA5);
  std::uint32_t size = 0xFFFFFF;
  EXPECT_EQ(library().get_image(buffer.data(), &size), kBufferTooSmall);
  EXPECT_EQ(size, 0xFFFFFFu);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xA5), 0x1000000);
  EXPECT_EQ(library().message(), "Incorrect bios size in DMI.");
  EXPECT_THAT(sim::board().log().entries(), testing::IsEmpty());
}

TEST_F(FlashExportsTest, ReadBackWithoutABufferOrASizeIsRefusedTheSameWay) {
  // A sufficient size, so that the missing buffer alone causes the refusal.
  std::uint32_t size = 0x1000000;
  EXPECT_EQ(library().get_image(nullptr, &size), kBufferTooSmall);
  EXPECT_EQ(size, 0x1000000u);
  std::vector<std::uint8_t> buffer(16, 0xA5);
  EXPECT_EQ(library().get_image(buffer.data(), nullptr), kBufferTooSmall);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(16, 0xA5));
  EXPECT_EQ(library().message(), "Incorrect bios size in DMI.");
  EXPECT_THAT(sim::board().log().entries(), testing::IsEmpty());
}

TEST_F(FlashExportsTest, AShorterMessageLeavesTheLongerOnesBytesBehindItsTerminator) {
  char *buffer = library().message_buffer();
  std::memset(buffer, 'x', 127);
  buffer[127] = 0;
  std::uint32_t size = 0;
  library().get_image(nullptr, &size);
  const std::string text = "Incorrect bios size in DMI.";
  // The text is 27 characters, so bytes 0 to 26 hold it, byte 27 the terminator, and byte 28 is
  // the first that must still be 'x'.
  EXPECT_EQ(std::string(buffer, text.size() + 1), text + '\0');
  EXPECT_EQ(buffer[text.size() + 1], 'x');
}

}  // namespace
}  // namespace flash_test
