// The multi-source switch, its lists and the GPU temperature feed through
// the host, on the fan banks of the board's hardware monitor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/groups/fan_source_items.h"
#include "tests/items/data_lists.h"
#include "tests/items/fan_items.h"

namespace {

// Drives the fan source switch and the GPU temperature item through the host and checks the
// answers against the simulated board's registers and logs. A write to the switch carries the fan
// as entry 0, then its sources, then a terminator; a read names the fan by index and gets the
// sources back. Fans 1 and 2 also have their lists turned into source codes in banks 1 and 8 of
// the hardware monitor. Tests that count accesses clear the board's log just before the call they
// measure, as the log also holds earlier calls. The last suite calls the code lookup directly,
// without the host.
constexpr ITEM_ID kSwitch = 0x040D002B;
constexpr ITEM_ID kGpu = 0x0406002C;
constexpr std::uint32_t kCpu = 0x06030012;
constexpr std::uint32_t kBoard = 0x06030014;
constexpr std::uint32_t kPackage = 0x06030015;

class MultiSource : public FanItems {
 protected:
  static sim::HardwareMonitor &monitor() { return sim::board().devices().hardware_monitor(); }
  // The index passed is 0 because the fan travels in entry 0. The size is in bytes, so {1, kCpu,
  // kEnd} is sent as 12.
  static ITEM_STATUS WriteList(std::vector<std::uint32_t> entries) {
    return Write(kSwitch, 0, entries.data(), static_cast<std::uint32_t>(entries.size() * 4));
  }
  // Seventeen words hold the longest list, 15 sources and a terminator, with one to spare. The
  // reported size leaves the terminator out, so the resize adds one word to keep it: two sources
  // report 8 bytes and three words are returned. The fill pattern shows which words the read left
  // alone.
  static std::vector<std::uint32_t> ReadList(std::int32_t fan, std::uint32_t *size = nullptr) {
    std::vector<std::uint32_t> data(17, 0xA5A5A5A5);
    const ITEM_STATUS read = Read(kSwitch, fan, data.data(), 68);
    EXPECT_EQ(read.status, STS_SUCCESS);
    if (size != nullptr) *size = read.data_size;
    data.resize(read.data_size / 4 + 1);
    return data;
  }
  // Counts port writes from the monitor's index port 0x295 upwards, so that writes to lower ports,
  // made before the bank is reached, do not count.
  static std::size_t HwmAccesses() {
    std::size_t count = 0;
    for (const sim::PortWrite &write : sim::board().log().of<sim::PortWrite>())
      count += write.port >= 0x295 ? 1 : 0;
    return count;
  }
  // Every bank write inside the window, and the window closed again.
  static void ExpectWindowAroundTheWrites() {
    // A set bit 4 in register 0x28 of device 7 is the closed window, and a zero lock word means
    // the global lock is neither owned nor waited for.
    EXPECT_TRUE(sim::board().log().of<sim::Fault>().empty());
    EXPECT_EQ(sim::board().devices().super_io().reg(7, 0x28) & 0x10, 0x10);
    EXPECT_EQ(sim::board().firmware().global_lock().word(), 0u);
  }
};

// A code fills the low five bits of a register and the upper three keep their seed: 0xE0 with code
// 0x1C gives 0xFC. Bit 0 of register 0x1F is set for two or three sources and cleared otherwise,
// so 0xA1 becomes 0xA0 for a single one.
struct BankCase {
  const char *what;
  std::vector<std::uint32_t> entries;
  std::uint8_t bank;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> registers;  // from 0xE0 before, 0x1F from 0xA1
  std::vector<std::uint32_t> list;                               // read back, terminator included
};

class BankPrograms : public MultiSource, public testing::WithParamInterface<BankCase> {};

TEST_P(BankPrograms, HoldTheSourceCodesOfTheList) {
  const BankCase &c = GetParam();
  // Both banks are seeded with bits outside the code fields, so a write that replaced a whole
  // register instead of its field would show.
  for (std::uint8_t bank : {1, 8}) {
    for (std::uint8_t reg : {0x00, 0x1D, 0x1E}) monitor().set_reg(bank, reg, 0xE0);
    monitor().set_reg(bank, 0x1F, 0xA1);
  }
  sim::board().log().clear();
  EXPECT_EQ(WriteList(c.entries).status, STS_SUCCESS);
  for (const auto &[reg, value] : c.registers) {
    SCOPED_TRACE(int{reg});
    EXPECT_EQ(monitor().reg(c.bank, reg), value);
  }
  ExpectWindowAroundTheWrites();
  EXPECT_EQ(ReadList(static_cast<std::int32_t>(c.entries[0])), c.list);
}

// With two sources, register 0x1E takes 0x1F for the absent third, hence 0xFF. A lone source
// leaves 0x1D at its seed. Four sources are programmed like one, yet the list read back still
// holds all four.
INSTANTIATE_TEST_SUITE_P(
    Lists, BankPrograms,
    testing::Values(
        BankCase{"one source, fan 2",
                 {2, kCpu, kEnd},
                 8,
                 {{0x00, 0xFC}, {0x1D, 0xE0}, {0x1F, 0xA0}},
                 {kCpu, kEnd}},
        BankCase{"two sources",
                 {1, kCpu, kGpu, kEnd},
                 1,
                 {{0x00, 0xFC}, {0x1D, 0xEB}, {0x1E, 0xFF}, {0x1F, 0xA1}},
                 {kCpu, kGpu, kEnd}},
        BankCase{"three sources",
                 {1, kBoard, kPackage, 0x06030030, kEnd},
                 1,
                 {{0x00, 0xE1}, {0x1D, 0xF0}, {0x1E, 0xE7}, {0x1F, 0xA1}},
                 {kBoard, kPackage, 0x06030030, kEnd}},
        BankCase{
            "an unmapped source", {1, 0x06030013, kEnd}, 1, {{0x00, 0xFF}, {0x1F, 0xA0}}, {0x06030013, kEnd}},
        BankCase{"0x06030028 is unmapped", {1, 0x06030028, kEnd}, 1, {{0x00, 0xFF}}, {0x06030028, kEnd}},
        BankCase{"multi-source, unmapped sources take the default",
                 {1, 0x06030013, 0x06030038, kEnd},
                 1,
                 {{0x00, 0xFF}, {0x1D, 0xE3}, {0x1E, 0xFF}, {0x1F, 0xA1}},
                 {0x06030013, 0x06030038, kEnd}},
        BankCase{"four sources: the first alone reaches the bank",
                 {1, kPackage, kCpu, kBoard, kGpu, kEnd},
                 1,
                 {{0x00, 0xF0}, {0x1D, 0xE0}, {0x1F, 0xA0}},
                 {kPackage, kCpu, kBoard, kGpu, kEnd}}));

TEST_F(MultiSource, TheMultiSourceWriteWritesRegister0x00Twice) {
  sim::board().log().clear();
  WriteList({1, kCpu, kGpu, kEnd});
  std::size_t selects = 0;
  const std::vector<sim::PortWrite> writes = sim::board().log().of<sim::PortWrite>();
  // A write to register 0x00 is an index write of 0x00 directly followed by a data write. Stopping
  // one short keeps the look at the next entry in range, also for an empty log.
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
    selects += writes[i].port == 0x295 && writes[i].value == 0x00 && writes[i + 1].port == 0x296 ? 1 : 0;
  }
  EXPECT_EQ(selects, 2u);
}

TEST_F(MultiSource, ReadsReportTheTerminatorAsTheyShould) {
  std::uint32_t size = 99;
  EXPECT_EQ(ReadList(5, &size), std::vector<std::uint32_t>{kEnd});
  EXPECT_EQ(size, 0u);
  // Fan 16 is out of range, and there the size counts the terminator: 4 bytes, where an empty list
  // of a valid fan reports 0. The second word is still the fill pattern.
  EXPECT_EQ(ReadList(16, &size), (std::vector<std::uint32_t>{kEnd, 0xA5A5A5A5}));
  EXPECT_EQ(size, 4u);
  WriteList({1, kCpu, kGpu, kEnd});
  // The write traces the same label, so its output is dropped first. The count traced by a read is
  // of sources alone.
  sim::board().debug().clear();
  EXPECT_EQ(ReadList(1, &size), (std::vector<std::uint32_t>{kCpu, kGpu, kEnd}));
  EXPECT_EQ(size, 8u);
  EXPECT_TRUE(Traced("bSourceCnt = 00000002.\r\n"));
}

TEST_F(MultiSource, WritesThatNameNoFanOrNoSourceChangeNothing) {
  // In turn: fan 0, a fan with no source, a fan past 15, and an empty buffer. Each still answers
  // success, so the status does not tell a caller that the write was ignored.
  const std::vector<std::vector<std::uint32_t>> writes = {{0, kCpu, kEnd}, {1, kEnd}, {16, kCpu, kEnd}, {}};
  for (const auto &entries : writes) {
    sim::board().log().clear();
    EXPECT_EQ(WriteList(entries).status, STS_SUCCESS);
    EXPECT_EQ(PortAccesses(), 0u);
  }
  EXPECT_EQ(ReadList(1), std::vector<std::uint32_t>{kEnd});
  EXPECT_EQ(ReadList(0), std::vector<std::uint32_t>{kEnd});
}

// The count traced by a write includes the fan entry, so 15 sources show as 0x10. It stops at 255:
// kept in a byte without that stop, 258 entries would wrap to 2 and pass for a fan with one
// source.
TEST_F(MultiSource, ListsHoldFifteenSourcesOfFansOneToFifteen) {
  struct Case {
    const char *what;
    std::uint32_t fan;
    std::size_t entries;  // the fan and its sources, before any terminator
    bool terminated;
    const char *counted;  // the entries the write counts
    std::size_t listed;   // the sources the fan's list then holds
  };
  const Case cases[] = {
      {"fan 15", 15, 2, true, "00000002", 1},
      {"15 sources", 3, 16, true, "00000010", 15},
      {"16 sources are refused", 3, 17, true, "00000011", 0},
      {"255 entries without a terminator", 3, 255, false, "000000FF", 0},
      {"256: at most 255 are counted", 3, 256, false, "000000FF", 0},
      {"258: not read as 2 entries", 3, 258, false, "000000FF", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A reload empties the lists, so a refused write is seen as an empty list and not as the one
    // an earlier case stored.
    Reload();
    std::vector<std::uint32_t> entries(c.entries, kCpu);
    entries[0] = c.fan;
    if (c.terminated) entries.push_back(kEnd);
    EXPECT_EQ(WriteList(entries).status, STS_SUCCESS);
    EXPECT_TRUE(Traced(std::string("bSourceCnt = ") + c.counted + ".\r\n"));
    std::vector<std::uint32_t> list(c.listed, kCpu);
    list.push_back(kEnd);
    EXPECT_EQ(ReadList(static_cast<std::int32_t>(c.fan)), list);
  }
}

// Fan 3 stands for the fans that have a list but no bank; its write succeeds without a single port
// access.
TEST_F(MultiSource, FansWithoutABankKeepTheirListAndLeaveTheHardwareAlone) {
  sim::board().log().clear();
  EXPECT_EQ(WriteList({3, kCpu, kBoard, kEnd}).status, STS_SUCCESS);
  EXPECT_EQ(PortAccesses(), 0u);
  EXPECT_EQ(ReadList(3), (std::vector<std::uint32_t>{kCpu, kBoard, kEnd}));
}

TEST_F(MultiSource, WithoutTheGlobalLockTheListChangesAndTheBankDoesNot) {
  // Taken with no hold time, the lock is not given up while the write retries, so the write runs
  // through all its tries.
  ASSERT_TRUE(sim::board().firmware().global_lock().take(std::nullopt));
  sim::board().log().clear();
  EXPECT_EQ(WriteList({1, kCpu, kEnd}).status, STS_SUCCESS);
  EXPECT_EQ(HwmAccesses(), 0u);
  EXPECT_EQ(sim::board().log().of<sim::SleepCall>().size(), 1000u) << "1000 tries for the sources";
  // The CPU source's code 0x1C would have changed the low five bits; 0x10 shows that it never
  // arrived.
  EXPECT_EQ(monitor().reg(1, 0x00), 0x10);
  EXPECT_EQ(ReadList(1), (std::vector<std::uint32_t>{kCpu, kEnd}));
}

TEST_F(MultiSource, ListsStartEmptyAtEveryLoad) {
  WriteList({1, kCpu, kEnd});
  Reload();
  EXPECT_EQ(ReadList(1), std::vector<std::uint32_t>{kEnd});
}

TEST_F(MultiSource, AReadThatDoesNotFitLeavesTheBufferUntouched) {
  WriteList({1, kCpu, kGpu, kEnd});
  {
    // Two sources report a size of 8 but need 12 bytes with the terminator, so a buffer of just
    // the reported size is refused, and refused before the first word is stored.
    BufferAtPageEnd tight(8);
    const ITEM_STATUS read = Read(kSwitch, 1, tight.words(), 8);
    EXPECT_EQ(read.status, STS_BUFFER_TOO_SMALL);
    EXPECT_EQ(tight.words()[0], 0xA5A5A5A5u);
    EXPECT_EQ(tight.words()[1], 0xA5A5A5A5u);
  }
  BufferAtPageEnd exact(12);
  const ITEM_STATUS read = Read(kSwitch, 1, exact.words(), 12);
  EXPECT_EQ(read.status, STS_SUCCESS);
  EXPECT_EQ(read.data_size, 8u);
  EXPECT_EQ(exact.words()[2], kEnd);
  EXPECT_EQ(Read(kSwitch, 1, nullptr, 68).status, STS_BUFFER_TOO_SMALL);
  // A fan out of range answers with a lone terminator, which needs room too.
  EXPECT_EQ(Read(kSwitch, 16, nullptr, 0).status, STS_BUFFER_TOO_SMALL);
}

// Ten bytes hold two whole entries, so the third word is ignored although it lies in memory. The
// list has no terminator here: the end of the buffer ends it.
TEST_F(MultiSource, AWriteReadsOnlyWholeEntriesInsideItsBuffer) {
  BufferAtPageEnd buffer(12);  // data_size 10: the fan, a source and half an entry
  buffer.words()[0] = 1;
  buffer.words()[1] = kBoard;
  buffer.words()[2] = kCpu;
  EXPECT_EQ(Write(kSwitch, 0, buffer.words(), 10).status, STS_SUCCESS);
  EXPECT_EQ(ReadList(1), (std::vector<std::uint32_t>{kBoard, kEnd}));
  EXPECT_EQ(monitor().reg(1, 0x00) & 0x1F, 0x01);
  // A null buffer is accepted whatever size comes with it here, and answers success.
  EXPECT_EQ(Write(kSwitch, 0, nullptr, 12).status, STS_SUCCESS);
}

TEST_F(MultiSource, TheGpuTemperatureFeedsBank12) {
  sim::board().log().clear();
  EXPECT_EQ(Write(kGpu, 0x1234).status, STS_SUCCESS);
  // Only the low byte of the value is stored, 0x34 of 0x1234, and the same byte goes to all three
  // registers.
  for (std::uint8_t reg : {0x2F, 0x31, 0x35}) EXPECT_EQ(monitor().reg(12, reg), 0x34) << int{reg};
  ExpectWindowAroundTheWrites();
  EXPECT_EQ(Read(kGpu).status, STS_NOT_IMPLEMENTED);
}

TEST_F(MultiSource, TheGpuTemperatureDrivesTheFansThatFollowIt) {
  // The fan must follow the GPU source before the temperatures are written, or its speed would not
  // depend on them.
  WriteList({1, kGpu, kEnd});
  Write(kGpu, 25);
  const std::int32_t cool = Read(0x06040073).value;
  Write(kGpu, 80);
  EXPECT_GT(Read(0x06040073).value, cool + 300) << "chassis fan 1 speeds up";
}

TEST_F(MultiSource, TheGpuTemperatureWithoutTheGlobalLockTouchesNothing) {
  ASSERT_TRUE(sim::board().firmware().global_lock().take(std::nullopt));
  sim::board().log().clear();
  // Unlike a list write, which keeps its list and answers success without the lock, this write has
  // nothing to keep and reports the failure.
  EXPECT_EQ(Write(kGpu, 0x40).status, STS_NOT_SET);
  EXPECT_EQ(HwmAccesses(), 0u);
  EXPECT_EQ(monitor().reg(12, 0x2F), 0u);
}

// The flag selects a second code for the same source: the GPU gives 0x0B without it and 0x1F with
// it, while the CPU gives 0x1C either way.
struct CodeCase {
  std::int32_t source;
  bool alternate;
  std::uint8_t code;
};

class SourceCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(SourceCodes, AreTheBanksCodesForTheReadings) {
  EXPECT_EQ(GetFanSourceCode(GetParam().source, GetParam().alternate), GetParam().code);
}

// 0xFF is the answer for a source without a code, negative ones included. Its low five bits are
// 0x1F, which is how an unmapped source appears in a bank register.
INSTANTIATE_TEST_SUITE_P(Readings, SourceCodes,
                         testing::Values(CodeCase{0x06030012, false, 0x1C}, CodeCase{0x06030012, true, 0x1C},
                                         CodeCase{0x06030014, true, 0x01}, CodeCase{0x06030015, false, 0x10},
                                         CodeCase{0x06030030, true, 0x07}, CodeCase{0x06030038, false, 0x03},
                                         CodeCase{0x0406002C, false, 0x0B}, CodeCase{0x0406002C, true, 0x1F},
                                         CodeCase{0x060300F6, true, 0x1F}, CodeCase{0x0603003A, false, 0x0B},
                                         CodeCase{0x06030028, false, 0xFF}, CodeCase{0x06030028, true, 0xFF},
                                         CodeCase{-1, false, 0xFF}));

}  // namespace
