// The access log: order, filtering, clearing and printing.
#include <gmock/gmock.h>

#include <sstream>

#include "board_test.h"
#include "contract/driver.h"
#include "contract/os_services.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using AccessLogTest = BoardTest;

// Does nothing, because the test needs only the fact of the call. It must have the calling
// convention the callback is invoked with.
void TAVRIN_STDCALL ignore_progress(void *) {}

// Makes one request of each kind through the driver and system calls, then compares the log entry
// by entry. Each expected entry also fixes which arguments and results are recorded.
TEST_F(AccessLogTest, RecordsEveryKindOfRequestInCallOrder) {
  std::uint32_t value = 0;
  // The low half comes first: {1, 2} is logged as the 64-bit value 0x0000000200000001.
  std::uint32_t msr[2] = {1, 2};
  std::uint32_t regs[4] = {};
  const std::uint32_t registers[7] = {1, 2, 3, 4, 5, 6, 7};
  XELT_HANDLE mapping = nullptr, allocation = nullptr;
  std::uint8_t record[17] = {};
  // The callback is passed as a 64-bit integer, so the pointer is widened through an unsigned type
  // of pointer size.
  auto callback = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&ignore_progress));

  SetPortVal(0x70, 0x0E, 1);
  GetPortVal(0x71, &value, 1);
  Xelt_WriteMSR(0x1A0, msr);
  Xelt_ReadMSR(0x1A0, msr);
  Xelt_ReadCPUID(0x16, 0, regs);
  void *linear = MapPhysToLin(0xE0000, 0x20000, &mapping);
  // Only the handle and linear address are given here, yet the entry names the physical range,
  // which the board remembers from the mapping.
  UnmapPhysicalMemory(mapping, linear);
  XELT_PHYS physical = AllocatePhysMemory(512, &allocation);
  // A port write that carries registers is logged as its own kind, with all seven values, and not
  // as a plain port write.
  SetPortValReg(0xB2, 0xEF, 1, registers);
  FreePhysMemory(allocation);
  Sleep(1);
  OutputDebugStringA("line\r\n");
  SEG32_CALLBACK(callback, record);
  // Frees the same handle again on purpose. The call returns and the board records a fault as the
  // last entry.
  FreePhysMemory(allocation);

  std::vector<sim::Access> log = board().log().entries();
  // Stops the test on a wrong count, since the iterator range and the index below need all
  // fourteen entries.
  ASSERT_EQ(log.size(), 14u);
  EXPECT_THAT(
      std::vector<sim::Access>(log.begin(), log.begin() + 13),
      ElementsAre(sim::PortWrite{0x70, 1, 0x0E}, sim::PortRead{0x71, 1, 0xFF},
                  sim::MsrWrite{0x1A0, 0x0000000200000001}, sim::MsrRead{0x1A0, 0x0000000200000001, true},
                  sim::CpuidRead{0x16, 0, {3000, 5800, 100, 0}}, sim::MemoryMap{0xE0000, 0x20000, true},
                  sim::MemoryUnmap{0xE0000, 0x20000}, sim::MemoryAllocate{512, physical},
                  sim::SmiWrite{0xB2, 1, 0xEF, {1, 2, 3, 4, 5, 6, 7}}, sim::MemoryFree{physical, 512},
                  sim::SleepCall{1}, sim::DebugLine{"line\r\n"}, sim::ProgressCall{callback}));
  EXPECT_TRUE(std::holds_alternative<sim::Fault>(log[13])) << "the second free of one handle";
}

TEST_F(AccessLogTest, FiltersByKindAndClears) {
  SetPortVal(0x2E, 0x87, 1);
  Sleep(5);
  SetPortVal(0x2E, 0x01, 1);
  // Filtering keeps the order of the log and leaves out the sleep made between the two writes.
  EXPECT_THAT(board().log().of<sim::PortWrite>(),
              ElementsAre(sim::PortWrite{0x2E, 1, 0x87}, sim::PortWrite{0x2E, 1, 0x01}));
  EXPECT_THAT(board().log().of<sim::SleepCall>(), ElementsAre(sim::SleepCall{5}));
  board().log().clear();
  EXPECT_THAT(board().log().entries(), IsEmpty());
}

TEST(AccessPrinter, ShowsEachEntryReadably) {
  // A false last member changes the wording: an unanswered register prints as unknown and a
  // refused mapping as failed. Quotes, line ends and control bytes are escaped, so each entry
  // stays on one line.
  const std::pair<sim::Access, const char *> cases[] = {
      {sim::PortRead{0x2F, 1, 0xFF}, "PortRead{port 0x2F, size 1, value 0xFF}"},
      {sim::SmiWrite{0xB2, 1, 0x90, {0, 1, 0, 0, 0, 0, 0}},
       "SmiWrite{port 0xB2, size 1, value 0x90, registers 0x0 0x1 0x0 0x0 0x0 0x0 0x0}"},
      {sim::MsrRead{0x999, 0, false}, "MsrRead{index 0x999, value 0x0, unknown register}"},
      {sim::MemoryMap{0xE0000, 0x20000, false}, "MemoryMap{physical 0xE0000, length 0x20000, failed}"},
      {sim::DebugLine{"a \"b\"\r\n\x01"}, "DebugLine{\"a \\\"b\\\"\\r\\n\\x01\"}"},
      {sim::SleepCall{1000}, "SleepCall{1000 ms}"},
  };
  for (const auto &[access, printed] : cases) {
    // A new stream for each case keeps earlier text and number formatting out of the comparison.
    std::ostringstream out;
    out << access;
    EXPECT_EQ(out.str(), printed);
  }
}

}  // namespace
}  // namespace sim_test
