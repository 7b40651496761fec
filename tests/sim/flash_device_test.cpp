// The board's flash: where it is mapped, and what erase and program do to it.
#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "board_test.h"
#include "sim/base/hex.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/firmware/firmware_image.h"

namespace sim_test {
namespace {

// The tests change the flash chip through its own erase, program, replace and load calls, then
// look at the result from two sides. mapped() goes through MapPhysToLin by physical address, while
// block() reads the chip's array by offset, so the address mapping and the stored bytes are
// checked apart from each other. Programming can only clear bits, so tests that program an exact
// pattern erase its block first. A program that asks for more still succeeds, leaves the AND of
// old and new bytes, and records a Fault in the board's log.
class FlashDeviceTest : public FirmwareBoardTest {
 protected:
  static sim::FlashDevice &flash() { return board().devices().flash(); }

  // Copies the bytes before the unmap, so the result stays valid once the mapping is gone. If the
  // mapping fails, the test is marked failed and the caller gets an empty vector.
  static std::vector<std::uint8_t> mapped(std::uint64_t physical, std::uint32_t length) {
    XELT_HANDLE handle = nullptr;
    auto *bytes = static_cast<std::uint8_t *>(MapPhysToLin(physical, length, &handle));
    EXPECT_NE(bytes, nullptr);
    if (!bytes) return {};
    std::vector<std::uint8_t> copy(bytes, bytes + length);
    UnmapPhysicalMemory(handle, bytes);
    return copy;
  }

  // The offset counts from the start of the chip, not from a physical address. The range must lie
  // within the chip, since subspan does not check it.
  static std::vector<std::uint8_t> block(std::uint32_t offset, std::uint32_t length = sim::kFlashBlockSize) {
    auto bytes = flash().bytes().subspan(offset, length);
    return {bytes.begin(), bytes.end()};
  }
};

TEST_F(FlashDeviceTest, AFreshBoardHoldsTheReferenceImage) {
  EXPECT_TRUE(std::ranges::equal(flash().bytes(), sim::reference_firmware_image()));
  EXPECT_EQ(mapped(sim::kFlashBase, sim::kFlashSize), sim::reference_firmware_image());
}

// The next board takes the chip's memory over and rewrites what changed.
TEST_F(FlashDeviceTest, TheNextBoardHoldsTheReferenceImageWhateverChanged) {
  struct Change {
    const char *what;
    void (*make)(sim::FlashDevice &flash);
  };
  // Each entry reaches the memory by a different route. The write through bytes() changes a byte
  // with no erase or program call, so a reset that looked only at those two would miss it.
  const Change changes[] = {
      {"an erase", [](sim::FlashDevice &chip) { chip.erase(0x564000, 0x2000); }},
      {"a program",
       [](sim::FlashDevice &chip) { chip.program(0xF80000, std::vector<std::uint8_t>(0x20, 0)); }},
      {"a write through bytes()", [](sim::FlashDevice &chip) { chip.bytes()[0x123456] ^= 0xFF; }},
      {"a part replaced",
       [](sim::FlashDevice &chip) { chip.replace(0xFFFFF0, std::vector<std::uint8_t>(0x40, 1)); }},
      {"a load of another image",
       [](sim::FlashDevice &chip) { chip.load(std::vector<std::uint8_t>(sim::kFlashSize, 0x11)); }},
  };
  for (const Change &change : changes) {
    SCOPED_TRACE(change.what);
    change.make(flash());
    // Proves that the change took effect. Without this, a change that did nothing would let the
    // comparison after the reset pass.
    ASSERT_FALSE(std::ranges::equal(flash().contents(), sim::reference_firmware_image()));
    sim::reset_board();
    EXPECT_TRUE(std::ranges::equal(flash().contents(), sim::reference_firmware_image()));
  }
}

TEST_F(FlashDeviceTest, TheTopMegabyteIsTheSameMemoryAtBothAddresses) {
  // Offset in the chip of the first byte of the top window. The same byte is reached at
  // kFlashTopWindowBase and at kFlashBase + top.
  const std::uint32_t top = sim::kFlashSize - sim::kFlashTopWindowSize;
  ASSERT_TRUE(flash().erase(top, sim::kFlashBlockSize));
  const std::vector<std::uint8_t> pattern(sim::kFlashBlockSize, 0x3C);
  ASSERT_TRUE(flash().program(top, pattern));
  EXPECT_EQ(mapped(sim::kFlashTopWindowBase, sim::kFlashBlockSize), pattern);
  EXPECT_EQ(mapped(sim::kFlashBase + top, sim::kFlashBlockSize), pattern);
}

TEST_F(FlashDeviceTest, EraseSetsEveryBlockTheRangeTouches) {
  const std::uint32_t offset = 0x123000;
  // The range runs from 0x123F00 up to 0x124100, so it touches the blocks at 0x123000 and
  // 0x124000, and both must be erased whole.
  ASSERT_TRUE(flash().erase(offset + 0xF00, 0x200));  // ends inside the next block
  EXPECT_EQ(block(offset, 2 * sim::kFlashBlockSize),
            std::vector<std::uint8_t>(2 * sim::kFlashBlockSize, sim::kErasedByte));
  // The blocks on either side must not be erased. This relies on the reference image holding
  // something other than 0xFF in both of them.
  EXPECT_NE(block(offset - sim::kFlashBlockSize), std::vector<std::uint8_t>(sim::kFlashBlockSize, 0xFF));
  EXPECT_NE(block(offset + 2 * sim::kFlashBlockSize), std::vector<std::uint8_t>(sim::kFlashBlockSize, 0xFF));
}

TEST_F(FlashDeviceTest, ProgramOverErasedBytesWritesThemWithoutFault) {
  ASSERT_TRUE(flash().erase(0, sim::kFlashBlockSize));
  const std::vector<std::uint8_t> data{0x12, 0x34, 0x00, 0xFF};
  ASSERT_TRUE(flash().program(0x10, data));
  EXPECT_EQ(block(0x10, 4), data);
  EXPECT_THAT(board().log().of<sim::Fault>(), testing::IsEmpty());
}

TEST_F(FlashDeviceTest, ProgramOverUnerasedBytesLeavesTheAndAndRecordsAFault) {
  ASSERT_TRUE(flash().erase(0, sim::kFlashBlockSize));
  ASSERT_TRUE(flash().program(0x20, std::vector<std::uint8_t>{0xF0, 0x0F}));
  ASSERT_TRUE(flash().program(0x20, std::vector<std::uint8_t>{0x3C, 0x3C}));
  // 0xF0 & 0x3C is 0x30 and 0x0F & 0x3C is 0x0C: bits already cleared stay cleared, although
  // program() returned true.
  EXPECT_EQ(block(0x20, 2), (std::vector<std::uint8_t>{0x30, 0x0C}));
  EXPECT_THAT(board().log().of<sim::Fault>(),
              testing::ElementsAre(sim::Fault{
                  "flash program of 0x2 bytes at 0x20 sets bits that are not erased, first at 0x20"}));
}

// A program of a whole run at once: the AND lands on every byte, and the
// fault names the first byte that would set a bit, wherever it lies.
TEST_F(FlashDeviceTest, ALongProgramLeavesTheAndAndNamesItsFirstUnerasedByte) {
  struct Case {
    std::uint32_t length;
    std::vector<std::uint32_t> unerased;  // bytes that set a bit, in order
  };
  // The unerased bytes lie at none, several, or just the last position of the run. The length of
  // 13 puts the one bad byte at the end of a run that is not a multiple of 2, 4 or 8.
  const Case cases[] = {
      {sim::kFlashBlockSize, {}},
      {sim::kFlashBlockSize, {0x9, 0x10, 0xFFF}},
      {sim::kFlashBlockSize, {0xFFF}},
      {13, {12}},
  };
  const std::uint32_t offset = 0x40000;
  for (const Case &c : cases) {
    ASSERT_TRUE(flash().erase(offset, sim::kFlashBlockSize));
    ASSERT_TRUE(flash().program(offset, std::vector<std::uint8_t>(c.length, 0x5A)));
    // Drops whatever the preparation logged, so that only the second program's fault is compared.
    board().log().clear();
    // 0x50 needs only bits that 0x5A still has, so it programs without fault. 0xA5 is the
    // complement of 0x5A, so those bytes end as 0.
    std::vector<std::uint8_t> data(c.length, 0x50);
    for (std::uint32_t at : c.unerased) data[at] = 0xA5;
    ASSERT_TRUE(flash().program(offset, data));

    std::vector<std::uint8_t> expected(c.length, 0x50);
    for (std::uint32_t at : c.unerased) expected[at] = 0x5A & 0xA5;
    EXPECT_EQ(block(offset, c.length), expected) << c.length;
    std::vector<sim::Fault> faults;
    // One fault is expected per program, not per byte. For the second case it names 0x40009, the
    // first of three.
    if (!c.unerased.empty()) {
      std::ostringstream what;
      what << "flash program of " << sim::Hex{c.length} << " bytes at " << sim::Hex{offset}
           << " sets bits that are not erased, first at " << sim::Hex{offset + c.unerased.front()};
      faults.push_back({what.str()});
    }
    EXPECT_EQ(board().log().of<sim::Fault>(), faults) << c.length;
  }
}

TEST_F(FlashDeviceTest, RangesOutsideTheChipAreRefused) {
  // A copy, because bytes() is a view that would change along with the chip.
  const std::vector<std::uint8_t> reference(flash().bytes().begin(), flash().bytes().end());
  EXPECT_FALSE(flash().erase(sim::kFlashSize, sim::kFlashBlockSize));
  // Starts in the last block but runs one block past the end; the whole request is refused, not
  // cut short.
  EXPECT_FALSE(flash().erase(sim::kFlashSize - sim::kFlashBlockSize, 2 * sim::kFlashBlockSize));
  EXPECT_FALSE(flash().erase(0, 0));
  EXPECT_FALSE(flash().program(sim::kFlashSize - 1, std::vector<std::uint8_t>{0, 0}));
  EXPECT_TRUE(std::ranges::equal(flash().bytes(), reference));
}

TEST_F(FlashDeviceTest, LoadTakesWholeImagesOnly) {
  std::vector<std::uint8_t> image(sim::kFlashSize, 0x42);
  flash().load(image);
  EXPECT_EQ(mapped(sim::kFlashBase, 16), std::vector<std::uint8_t>(16, 0x42));
  image.pop_back();
  EXPECT_THROW(flash().load(image), std::invalid_argument);
}

}  // namespace
}  // namespace sim_test
