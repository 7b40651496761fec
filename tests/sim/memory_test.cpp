// Mappings of RAM and of memory-mapped devices.
#include <gmock/gmock.h>

#include <cstring>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MemoryTest = BoardTest;

// Without guarded mode, RAM mappings point straight into the region's storage. So the 7 bytes
// written at 0xE0013 appear at offset 0x13 of the mapping of 0xE0000, at the very same pointer,
// with no unmap needed first.
TEST_F(MemoryTest, RamMappingStartsExactlyAtAnUnalignedAddress) {
  XELT_HANDLE narrow = nullptr;
  auto *bytes = static_cast<std::uint8_t *>(MapPhysToLin(0xE0013, 7, &narrow));
  ASSERT_NE(bytes, nullptr);
  std::memcpy(bytes, "RSD PTR", 7);

  XELT_HANDLE wide = nullptr;
  auto *window = static_cast<std::uint8_t *>(MapPhysToLin(0xE0000, 0x20000, &wide));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window + 0x13, bytes);
  EXPECT_EQ(std::memcmp(window + 0x13, "RSD PTR", 7), 0);
  EXPECT_EQ(std::memcmp(board().memory().ram_bytes(0xE0013, 7).data(), "RSD PTR", 7), 0);

  EXPECT_EQ(UnmapPhysicalMemory(wide, window), 1);
  EXPECT_EQ(UnmapPhysicalMemory(narrow, bytes), 1);
}

struct OutsideRange {
  const char *what;
  XELT_PHYS physical;
  std::uint32_t length;
};

TEST_F(MemoryTest, MappingNotWhollyInOneRegionFails) {
  // Low memory ends at 0x100000, this RAM fills the next 0x1000 bytes and the device the 0x1000
  // after that. The regions touch, yet a mapping may not span two of them: 0xFFFF0 with length
  // 0x20 ends at 0x100010 and fails.
  board().memory().add_ram(0x100000, 0x1000);  // right after low memory
  board().memory().add_mmio(0x101000, 0x1000, std::make_shared<PatternMmioDevice>(0x1000));
  const OutsideRange cases[] = {
      {"crosses the end of low memory into adjacent RAM", 0xFFFF0, 0x20},
      {"crosses from RAM into a device", 0x100FF0, 0x20},
      {"crosses the end of a device", 0x101FFF, 2},
      {"starts in a gap", 0x102000, 0x10},
      {"runs past the pool", sim::kAllocationPool.base + sim::kAllocationPool.size - 8, 16},
      {"is empty", 0x1000, 0},
  };
  for (const OutsideRange &range : cases) {
    SCOPED_TRACE(range.what);
    board().log().clear();
    XELT_HANDLE handle = nullptr;
    EXPECT_EQ(MapPhysToLin(range.physical, range.length, &handle), nullptr);
    // The failed request is the only log entry: a MemoryMap whose last field is false, and no
    // Fault. The log is cleared in each pass for this exact match.
    EXPECT_THAT(board().log().entries(),
                ElementsAre(sim::Access{sim::MemoryMap{range.physical, range.length, false}}));
  }
  EXPECT_THAT(board().memory().open_mappings(), IsEmpty());
}

TEST_F(MemoryTest, MmioMappingIsAShadowFilledFromTheDevice) {
  auto device = std::make_shared<PatternMmioDevice>(0x100);
  board().memory().add_mmio(0xC0000000, 0x100, device);
  XELT_HANDLE handle = nullptr;
  auto *bytes = static_cast<std::uint8_t *>(MapPhysToLin(0xC0000010, 4, &handle));
  ASSERT_NE(bytes, nullptr);
  // The device is read once for the whole range, at an offset counted from its own base and not
  // from the physical address.
  EXPECT_THAT(device->reads, ElementsAre(std::pair<std::uint64_t, std::size_t>{0x10, 4}));
  // The pattern is the offset XOR 0x5A: 0x10 gives 0x4A, 0x11 gives 0x4B, 0x12 gives 0x48 and 0x13
  // gives 0x49.
  EXPECT_THAT(std::vector<std::uint8_t>(bytes, bytes + 4), ElementsAre(0x4A, 0x4B, 0x48, 0x49));
  UnmapPhysicalMemory(handle, bytes);
  EXPECT_THAT(device->writes, IsEmpty());
}

TEST_F(MemoryTest, UnmappingWritesEachChangedRunBackToTheDevice) {
  auto device = std::make_shared<PatternMmioDevice>(0x100);
  board().memory().add_mmio(0xE0000000, 0x100, device);
  XELT_HANDLE handle = nullptr;
  auto *bytes = static_cast<std::uint8_t *>(MapPhysToLin(0xE0000020, 16, &handle));
  ASSERT_NE(bytes, nullptr);
  // The mapping starts at device offset 0x20, so bytes 2 and 3 form one run at 0x22 and byte 9 a
  // run of its own at 0x29. Byte 5 is stored with an unchanged value, so it starts no run: what
  // counts is a difference in value, not the store.
  bytes[2] = 0x01;
  bytes[3] = 0x02;
  bytes[5] = 0x25 ^ 0x5A;  // the value it had: nothing to write back
  bytes[9] = 0x03;
  EXPECT_THAT(device->writes, IsEmpty()) << "the device sees nothing before the unmap";

  UnmapPhysicalMemory(handle, bytes);
  EXPECT_THAT(device->writes, ElementsAre(MmioWrite{0x22, {0x01, 0x02}}, MmioWrite{0x29, {0x03}}));
}

TEST_F(MemoryTest, HandlesAreDistinctForEveryMappingAndAllocation) {
  XELT_HANDLE first = nullptr, second = nullptr, allocation = nullptr;
  void *a = MapPhysToLin(0x1000, 16, &first);
  void *b = MapPhysToLin(0x1000, 16, &second);
  ASSERT_NE(AllocatePhysMemory(0x1000, &allocation), 0u);
  // Two mappings of one address share a pointer in plain mode, so the handle is what tells them
  // apart.
  EXPECT_EQ(a, b);
  EXPECT_NE(first, second);
  EXPECT_NE(first, allocation);
  EXPECT_NE(second, allocation);
}

TEST_F(MemoryTest, UnmapOfAPairThatNamesNoMappingIsAFault) {
  XELT_HANDLE first = nullptr, second = nullptr;
  void *a = MapPhysToLin(0x1000, 16, &first);
  void *b = MapPhysToLin(0x2000, 16, &second);
  board().log().clear();

  // Both handle and pointer are valid here, but they belong to different mappings. The refused
  // calls must leave both mappings open, which the successful unmap further down depends on.
  EXPECT_EQ(UnmapPhysicalMemory(first, b), 0);
  EXPECT_EQ(UnmapPhysicalMemory(nullptr, a), 0);
  ASSERT_EQ(board().log().of<sim::Fault>().size(), 2u);
  EXPECT_THAT(board().log().of<sim::MemoryUnmap>(), IsEmpty());
  EXPECT_EQ(board().memory().open_mappings().size(), 2u);

  EXPECT_EQ(UnmapPhysicalMemory(first, a), 1);
  EXPECT_EQ(UnmapPhysicalMemory(first, a), 0) << "a second unmap of the same mapping";
  // Only the one unmap that succeeded is logged as a MemoryUnmap; the three refused calls are
  // faults.
  EXPECT_THAT(board().log().of<sim::MemoryUnmap>(), ElementsAre(sim::MemoryUnmap{0x1000, 16}));
  EXPECT_EQ(board().log().of<sim::Fault>().size(), 3u);
}

TEST_F(MemoryTest, OverlappingRegionsAreRefused) {
  // The range reaches from 0xFF000 up to 0x101000, so its first page overlaps the end of low
  // memory.
  EXPECT_THROW(board().memory().add_ram(0xFF000, 0x2000), std::invalid_argument);
  EXPECT_THROW(
      board().memory().add_mmio(sim::kAllocationPool.base, 0x1000, std::make_shared<PatternMmioDevice>(1)),
      std::invalid_argument);
  // The second byte would be at 0x100000, past the end of low memory. ram_bytes throws instead of
  // giving a shorter range.
  EXPECT_THROW(board().memory().ram_bytes(0xFFFFF, 2), std::out_of_range);
}

// In guarded mode each mapping lies between inaccessible pages, and a RAM
// mapping still shares its bytes with the region.
class GuardedMemoryTest : public ::testing::Test {
 protected:
  // Guarding is a property of the board, set by its scenario, so the board is made anew before a
  // test maps anything.
  void SetUp() override { sim::reset_board(sim::Scenario{.guarded_mappings = true}); }
  static sim::Board &board() { return sim::board(); }
};

using GuardedMemoryDeathTest = GuardedMemoryTest;

TEST_F(GuardedMemoryTest, RamMappingSharesItsBytesWithTheRegion) {
  XELT_HANDLE first = nullptr, second = nullptr;
  auto *narrow = static_cast<std::uint8_t *>(MapPhysToLin(0xE0013, 7, &first));
  auto *wide = static_cast<std::uint8_t *>(MapPhysToLin(0xE0000, 0x20000, &second));
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(wide, nullptr);
  // Unlike in plain mode, the pointers differ, and still a write through one is seen through the
  // other without an unmap.
  EXPECT_NE(wide + 0x13, narrow) << "each mapping has an address of its own";
  std::memcpy(narrow, "RSD PTR", 7);
  EXPECT_EQ(std::memcmp(wide + 0x13, "RSD PTR", 7), 0);
  EXPECT_EQ(std::memcmp(board().memory().ram_bytes(0xE0013, 7).data(), "RSD PTR", 7), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(narrow) % 4096, 0x13u) << "the place within the page is kept";
  EXPECT_EQ(UnmapPhysicalMemory(second, wide), 1);
  EXPECT_EQ(UnmapPhysicalMemory(first, narrow), 1);
  EXPECT_TRUE(board().leaks().empty());
}

TEST_F(GuardedMemoryTest, MmioMappingWritesBackAsInPlainMode) {
  auto device = std::make_shared<PatternMmioDevice>(0x1000);
  board().memory().add_mmio(0x7F000000, 0x1000, device);
  XELT_HANDLE handle = nullptr;
  auto *bytes = static_cast<std::uint8_t *>(MapPhysToLin(0x7F000010, 3, &handle));
  ASSERT_NE(bytes, nullptr);
  // Byte 2 is device offset 0x12, and the store to byte 1 below must reach the device at offset
  // 0x11.
  EXPECT_EQ(bytes[2], 0x12 ^ 0x5A);
  bytes[1] = 0xC3;
  EXPECT_EQ(UnmapPhysicalMemory(handle, bytes), 1);
  EXPECT_THAT(device->writes, ElementsAre(MmioWrite{0x11, {0xC3}}));
}

TEST_F(GuardedMemoryTest, AWriteThroughAMappingOfTheFlashIsLost) {
  XELT_HANDLE handle = nullptr;
  auto *bytes = static_cast<std::uint8_t *>(MapPhysToLin(sim::kFlashBase + 0x1000, 0x10, &handle));
  ASSERT_NE(bytes, nullptr);
  // A copy of the value, not a view. Its complement is sure to differ from it, so the comparisons
  // below cannot pass by chance.
  const std::uint8_t before = board().devices().flash().contents()[0x1000];
  bytes[0] = static_cast<std::uint8_t>(~before);
  EXPECT_EQ(board().devices().flash().contents()[0x1000], before);
  EXPECT_EQ(UnmapPhysicalMemory(handle, bytes), 1);
  EXPECT_EQ(board().devices().flash().contents()[0x1000], before);
}

struct PastTheEnd {
  const char *what;
  XELT_PHYS physical;
  std::uint32_t length;
};

TEST_F(GuardedMemoryDeathTest, AnAccessPastTheMappingFaults) {
  // In this style the child process runs the test again from its start up to the death statement,
  // so the mappings are made afresh in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  board().memory().add_mmio(0x7F000000, 0x1000, std::make_shared<PatternMmioDevice>(0x1000));
  // The RAM and flash ranges end exactly on a page boundary: 0xF0FF0 + 0x10 is 0xF1000. The shadow
  // ends at device offset 0x17, in the middle of a page of the device, and the byte after it must
  // fault all the same.
  const PastTheEnd cases[] = {
      {"a RAM mapping that ends at a page's end", 0xF0FF0, 0x10},
      {"a device's shadow", 0x7F000010, 7},
      {"a mapping of the flash chip's memory", sim::kFlashBase + 0x1FF8, 8},
  };
  for (const PastTheEnd &past : cases) {
    SCOPED_TRACE(past.what);
    XELT_HANDLE handle = nullptr;
    // volatile keeps the compiler from dropping a read whose value is not used.
    auto *bytes = static_cast<volatile std::uint8_t *>(MapPhysToLin(past.physical, past.length, &handle));
    ASSERT_NE(bytes, nullptr);
    EXPECT_DEATH(static_cast<void>(bytes[past.length]), "") << "the read of the byte after it";
  }
}

// A mapping's pages may be shown again by a later mapping of the same
// pages: the released one still faults, and the later one sees the
// region's bytes and ends at its own length.
TEST_F(GuardedMemoryDeathTest, AReleasedMappingFaultsAndTheNextOneOfItsPagesEndsAtItsOwnLength) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  XELT_HANDLE handle = nullptr;
  auto *released = static_cast<std::uint8_t *>(MapPhysToLin(0xF0FF0, 0x10, &handle));
  ASSERT_NE(released, nullptr);
  ASSERT_EQ(UnmapPhysicalMemory(handle, released), 1);
  EXPECT_DEATH(static_cast<void>(*static_cast<volatile std::uint8_t *>(released)), "")
      << "a read through the released mapping";
  // Written after the release and not through a mapping, so the later mapping must show the
  // region's present bytes and not those the released one showed.
  board().memory().ram_bytes(0xF0FF8, 1)[0] = 0xA5;
  auto *again = static_cast<volatile std::uint8_t *>(MapPhysToLin(0xF0FF8, 8, &handle));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[0], 0xA5);
  EXPECT_DEATH(static_cast<void>(again[8]), "") << "the read of the byte after the later mapping";
  EXPECT_EQ(UnmapPhysicalMemory(handle, const_cast<std::uint8_t *>(again)), 1);
}

TEST_F(GuardedMemoryDeathTest, AReleasedDeviceShadowFaultsAndTheNextOneHoldsTheDevicesBytesAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto device = std::make_shared<PatternMmioDevice>(0x1000);
  board().memory().add_mmio(0x7F000000, 0x1000, device);
  XELT_HANDLE handle = nullptr;
  auto *released = static_cast<std::uint8_t *>(MapPhysToLin(0x7F000FF0, 0x10, &handle));
  ASSERT_NE(released, nullptr);
  // The unmap writes this byte to device offset 0xFF0. The next shadow starts at 0xFF8, so it must
  // hold the device's bytes from there on, with nothing left of the earlier shadow.
  released[0] = 0xC3;
  ASSERT_EQ(UnmapPhysicalMemory(handle, released), 1);
  EXPECT_DEATH(static_cast<void>(*static_cast<volatile std::uint8_t *>(released)), "")
      << "a read through the released shadow";
  auto *again = static_cast<volatile std::uint8_t *>(MapPhysToLin(0x7F000FF8, 8, &handle));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::memcmp(const_cast<std::uint8_t *>(again), device->contents.data() + 0xFF8, 8), 0);
  EXPECT_DEATH(static_cast<void>(again[8]), "") << "the read of the byte after the later shadow";
  // The cast is needed because a pointer to volatile does not convert to the void pointer that the
  // call takes.
  EXPECT_EQ(UnmapPhysicalMemory(handle, const_cast<std::uint8_t *>(again)), 1);
}

}  // namespace
}  // namespace sim_test
