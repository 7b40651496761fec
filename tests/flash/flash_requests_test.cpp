// The firmware requests of a check and an update: the capsule service's
// chunks, policy and method; the flash service's begin, erase, write and
// end with their progress reports; the buffers' lifetimes with and without
// the firmware's records; the variable service behind the update flag.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <span>
#include <utility>

#include "flash_board.h"
#include "sim/firmware/nvram.h"

namespace flash_test {
namespace {

// The status for flash access that cannot be opened, whether a mapping fails or a buffer is out of
// reach. The tests expect "Driver shell error." with it.
constexpr std::uint32_t kFlashAccessFailed = 0x80000020;

using testing::ElementsAre;
using testing::IsEmpty;

class FlashRequestsTest : public FlashBoardTest {};

TEST_F(FlashRequestsTest, ValidationHandsTheCapsuleOverInChunksAndSendsNoFlashRequest) {
  // Copied before the check, because the check merges preserved data into the caller's image and
  // the service must have received the bytes from before that.
  const std::vector<std::uint8_t> handed_over = capsule();
  ASSERT_EQ(Check(0, ProgressRecorder::callback()), 0u);
  EXPECT_EQ(CountSmi(sim::kSmiFlashPolicy), 1u);
  EXPECT_EQ(CountSmi(sim::kSmiLoadCapsuleChunk), 257u);
  EXPECT_EQ(CountSmi(sim::kSmiFlashMethod), 1u);
  // The loop walks the request numbers from begin to end, both included, so a request is covered
  // only if its number lies in that range.
  for (std::uint8_t value = sim::kSmiFlashBegin; value <= sim::kSmiFlashEnd; ++value) {
    EXPECT_EQ(CountSmi(value), 0u) << int{value};
  }
  EXPECT_EQ(capsule_service().capsule(), handed_over) << "as it was before the preserved data was merged in";
  EXPECT_TRUE(capsule_service().capsule_complete());
  // Only the regions report, with the record as it was at load.
  EXPECT_EQ(ProgressRecorder::reports().size(), 8u);
  for (const Progress &report : ProgressRecorder::reports()) EXPECT_EQ(report.request, 0);
}

// The log is not cleared between the calls, so the single request is the total for two checks and
// an update on one load of the library.
TEST_F(FlashRequestsTest, PolicyIsAskedOncePerLoad) {
  ASSERT_EQ(Check(), 0u);
  ASSERT_EQ(Check(), 0u);
  ASSERT_EQ(Update(), 0u);
  EXPECT_EQ(CountSmi(sim::kSmiFlashPolicy), 1u);
}

// These two mode bits leave just the 64 KB block at 0x560000 to write, which is 16 blocks of
// 0x1000 bytes.
TEST_F(FlashRequestsTest, UpdateWritesBlocksBetweenBeginAndEndEachErasedFirst) {
  ASSERT_EQ(Check(kModeStoreBlockWrite | kModePartial), 0u);
  // Drops what the check logged, so the port bytes and faults looked at below are the update's
  // alone.
  board().log().clear();
  ASSERT_EQ(Update(kModeStoreBlockWrite | kModePartial, ProgressRecorder::callback()), 0u);
  const auto &reports = ProgressRecorder::reports();
  // Begin, the seven skipped regions' reports, the blocks, end.
  constexpr std::size_t kSkippedRegions = 7;
  // 1 + 7 + 32 + 1 makes 41 reports, at indexes 0 to 40.
  ASSERT_EQ(reports.size(), 1 + kSkippedRegions + 2 * 16 + 1);
  // A skipped region sends no request of its own, so its report still shows the begin request in
  // the record. Indexes 0 to 7 therefore all carry it.
  for (std::size_t i = 0; i <= kSkippedRegions; ++i) EXPECT_EQ(reports[i].request, sim::kSmiFlashBegin);
  EXPECT_EQ(reports.back().request, sim::kSmiFlashEnd);
  EXPECT_NE(reports.front().data_buffer, 0u);
  for (std::size_t block = 0; block < 16; ++block) {
    // Block 0 has its erase at index 8 and its write at 9, block 15 at 38 and 39, and the end
    // request follows at 40.
    const Progress &erase = reports[1 + kSkippedRegions + 2 * block];
    const Progress &write = reports[2 + kSkippedRegions + 2 * block];
    EXPECT_EQ(erase.request, sim::kSmiFlashErase);
    EXPECT_EQ(write.request, sim::kSmiFlashWrite);
    EXPECT_EQ(erase.offset, 0x560000 + 0x1000 * block);
    EXPECT_EQ(write.offset, erase.offset);
    EXPECT_EQ(write.size, 0x1000u);
  }
  EXPECT_THAT(PortBytes(0xE0), testing::Each(testing::AnyOf(0x22, 0x23)));
  // 16 erases and 16 writes make the 32 bytes at this port, which leaves none for begin and end.
  EXPECT_EQ(PortBytes(0xE0).size(), 32u);
  EXPECT_FALSE(flash_service().session_open());
  EXPECT_THAT(board().log().of<sim::Fault>(), IsEmpty()) << "every block erased before it is written";
}

// The first block is all 0xFF, so its 0x400 words are each -1 modulo 2^32. They sum to 0xFFFFFC00,
// whose complement is 0x3FF.
TEST_F(FlashRequestsTest, EachWriteReportsTheComplementOfItsBlocksWordSum) {
  std::fill_n(rom() + 0x560000, 0x1000, 0xFF);
  // Both prepared blocks lie below the record store at 0x564000, so a merge of the store could not
  // change them between here and the sum.
  for (std::uint32_t i = 0; i < 0x1000; ++i) rom()[0x561000 + i] = static_cast<std::uint8_t>(i);
  ASSERT_EQ(Check(kModeStoreBlockWrite | kModePartial), 0u);
  ASSERT_EQ(Update(kModeStoreBlockWrite | kModePartial, ProgressRecorder::callback()), 0u);
  // Unsigned, so the sum wraps modulo 2^32, which the expected checksum depends on.
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < 0x1000; i += 4) {
    std::uint32_t word;
    std::memcpy(&word, rom() + 0x561000 + i, 4);
    sum += word;
  }
  std::vector<std::uint32_t> checksums;
  for (const Progress &report : ProgressRecorder::reports()) {
    // Reports arrive in the order of the writes, so entry 0 belongs to offset 0x560000 and entry 1
    // to 0x561000.
    if (report.request == sim::kSmiFlashWrite) checksums.push_back(report.checksum);
  }
  ASSERT_GE(checksums.size(), 2u);
  EXPECT_EQ(checksums[0], 0x000003FFu);
  EXPECT_EQ(checksums[1], ~sum);
}

TEST_F(FlashRequestsTest, WithoutACallbackNoProgressIsHandedOver) {
  ASSERT_EQ(Check(), 0u);
  ASSERT_EQ(Update(), 0u);
  EXPECT_THAT(board().log().of<sim::ProgressCall>(), IsEmpty());
}

TEST_F(FlashRequestsTest, ClearNvramFollowsTheBeginRequest) {
  ASSERT_EQ(Check(kModeClearNv), 0u);
  EXPECT_EQ(flash_service().nvram_clears(), 0u) << "not in a validation pass";
  board().log().clear();
  ASSERT_EQ(Update(kModeClearNv), 0u);
  const std::vector<std::uint8_t> values = SmiValues();
  const auto begin = std::ranges::find(values, sim::kSmiFlashBegin);
  // Stops the test here when there was no begin request, since the next line steps past the
  // iterator and reads through it.
  ASSERT_NE(begin, values.end());
  EXPECT_EQ(*std::next(begin), sim::kSmiFlashClearNv);
  EXPECT_EQ(flash_service().nvram_clears(), 1u);
}

// Ports 0x70 and 0x71 are the CMOS index and data ports. A run sets byte 0x6E to 0x5A, clears byte
// 0x78 and clears 0x6E again. The check and the update each do this once, which gives the three
// pairs twice.
TEST_F(FlashRequestsTest, CmosFlagsFrameTheSequence) {
  ASSERT_EQ(Check(), 0u);
  ASSERT_EQ(Update(), 0u);
  const std::vector<std::uint8_t> index = PortBytes(0x70);
  const std::vector<std::uint8_t> data = PortBytes(0x71);
  ASSERT_EQ(index.size(), data.size());
  std::vector<std::pair<int, int>> cmos;
  // Pairing by position holds only if every index write has its data write, hence the size
  // comparison above.
  for (std::size_t i = 0; i < index.size(); ++i) cmos.emplace_back(index[i], data[i]);
  const std::pair<int, int> frame[] = {{0x6E, 0x5A}, {0x78, 0}, {0x6E, 0}};
  EXPECT_THAT(cmos, ElementsAre(frame[0], frame[1], frame[2], frame[0], frame[1], frame[2]));
  EXPECT_EQ(board().devices().cmos().byte(0x6E), 0);
}

// What outlives a call is the capsule service's, kept for the life of the
// library: with "KSFH" the lookup's FADT buffer, the DSDT header, the DSDT
// and the record besides the four buffers it names; without it the four
// buffers the library allocated.
TEST_F(FlashRequestsTest, OnlyTheCapsuleServiceBuffersOutliveACall) {
  struct Case {
    const char *scenario;
    bool records_named;
    std::size_t kept_allocations;
    std::size_t kept_mappings;
  };
  const Case cases[] = {{"board with KSFH and KNVM", true, 1, 8},
                        {"board without KSFH and KNVM", false, 4, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scenario);
    // Each case gets a new board, so the counts below do not include what the case before it kept.
    Start(sim::Scenario{.flash_record_name = c.records_named, .variable_record_name = c.records_named});
    std::vector<std::uint8_t> image(0x1000000);
    std::uint32_t size = 0x1000000;
    // The calls run in this order on the same board, and the kept counts must be equal after each,
    // so a leak in any one of them shows as growth. The read-back is meant to be refused, because
    // this board has a capsule service, and its lambda turns that status into 0 to fit the loop.
    const std::pair<const char *, std::function<std::uint32_t()>> calls[] = {
        {"check", [&] { return Check(); }},
        {"update", [&] { return Update(); }},
        {"update setting the flag", [&] { return Update(kModeSetFtmFlag); }},
        {"read-back", [&] { return library().get_image(image.data(), &size) == 0x80001004u ? 0u : 1u; }},
    };
    for (const auto &[call, run] : calls) {
      SCOPED_TRACE(call);
      EXPECT_EQ(run(), 0u);
      const sim::LeakReport open = board().leaks();
      EXPECT_EQ(open.allocations.size(), c.kept_allocations) << open;
      EXPECT_EQ(open.mappings.size(), c.kept_mappings) << open;
    }
  }
}

// A successful check keeps buffers for later calls. When the open fails, even those must be gone,
// so the leak report has to be empty and not just small.
TEST_F(FlashRequestsTest, FlashAccessThatCannotMapTheFlashFailsWithNothingHeld) {
  board().faults().fail_mappings_at(sim::kFlashBase);
  EXPECT_EQ(Check(), kFlashAccessFailed);
  EXPECT_EQ(library().message(), "Driver shell error.");
  EXPECT_TRUE(board().leaks().empty()) << board().leaks();
}

TEST_F(FlashRequestsTest, FlashAccessWhoseCapsuleBuffersCannotBeMappedFailsWithNothingHeld) {
  board().faults().fail_mappings_at(0x10000);  // the capsule chunk buffer the record names
  EXPECT_EQ(Check(), kFlashAccessFailed);
  EXPECT_EQ(library().message(), "Driver shell error.");
  EXPECT_TRUE(board().leaks().empty()) << board().leaks();
}

// The pool starts at 0x100000000, the first address that does not fit in 32 bits. Both records are
// left unnamed so that the library has to allocate its buffers from that pool.
TEST_F(FlashRequestsTest, BuffersTheBoardPlacesAbove4GbCountAsNotAllocated) {
  Start(sim::Scenario{.allocation_pool = {0x100000000, 0x01000000},
                      .flash_record_name = false,
                      .variable_record_name = false});
  EXPECT_EQ(Check(), kFlashAccessFailed);
  EXPECT_EQ(library().message(), "Driver shell error.");
  EXPECT_TRUE(board().leaks().empty()) << board().leaks();
  EXPECT_TRUE(board().log().of<sim::SmiWrite>().empty()) << "no address was handed to the firmware";
}

// A "KSFH" lookup that the driver cuts short is a failed open, tried again
// at the next call, which then finds the firmware's buffers: after it only
// the lookup's FADT buffer stays allocated, where the library's own
// buffers would be four. The requests of an open, in order: the flash and
// top windows (mappings 1 and 2), the lookup's FADT buffer (allocation 1,
// mapping 3), the DSDT's header, the DSDT and the record (mappings 4 to 6).
TEST_F(FlashRequestsTest, ARecordLookupCutShortFailsTheOpenAndIsRepeatedAtTheNextCall) {
  struct Case {
    const char *refused;
    unsigned mapping;
    unsigned allocation;
  };
  const Case cases[] = {{"the FADT buffer's allocation", 0, 1},
                        {"the FADT buffer's mapping", 3, 0},
                        {"the DSDT's header", 4, 0},
                        {"the whole DSDT", 5, 0},
                        {"the record", 6, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.refused);
    Start(sim::Scenario{});
    if (c.mapping != 0) board().faults().fail_nth_mapping(c.mapping);
    if (c.allocation != 0) board().faults().fail_nth_allocation(c.allocation);
    EXPECT_EQ(Check(), kFlashAccessFailed);
    EXPECT_EQ(library().message(), "Driver shell error.");
    EXPECT_TRUE(board().leaks().empty()) << board().leaks();
    EXPECT_THAT(SmiValues(), IsEmpty());
    EXPECT_EQ(Check(), 0u);
    EXPECT_EQ(board().leaks().allocations.size(), 1u) << board().leaks();
  }
}

// Tables or a name that are not there leave the library with its own four
// capsule buffers, as on a system without ACPI tables.
TEST_F(FlashRequestsTest, AbsentTablesOrNameMeanTheLibrarysOwnBuffers) {
  const std::pair<const char *, sim::Scenario> boards[] = {
      {"no KSFH in the DSDT", sim::Scenario{.flash_record_name = false}},
      {"no root pointer and no table service",
       sim::Scenario{.acpi = sim::AcpiVariation::kNoRootPointer, .firmware_table_service = false}},
  };
  for (const auto &[name, scenario] : boards) {
    SCOPED_TRACE(name);
    Start(scenario);
    EXPECT_EQ(Check(), 0u);
    EXPECT_EQ(board().leaks().allocations.size(), 4u) << board().leaks();
  }
}

// A "KNVM" lookup cut short (the update's second allocation, after the
// store merge's scratch) or a variable write the firmware refuses leaves
// the flag unset with nothing held, and the update, which has written the
// flash, says so; the next update sets it through the firmware's own
// buffers, in low memory.
TEST_F(FlashRequestsTest, AnUpdateFlagNotSetFailsTheUpdateUntilTheNextOne) {
  const sim::VariableName flag{
      u"FTMActiveFlag",
      sim::make_guid(0x4034591C, 0x48EA, 0x4CDC, {0x86, 0x4F, 0xE7, 0xCB, 0xF2, 0xD0, 0xCF, 0x61})};
  constexpr std::uint8_t kRefusedStatus = 0x82;
  const struct {
    const char *name;
    std::function<void()> fault;
    std::function<void()> heal;
    std::size_t requests;
  } cases[] = {
      {"the lookup's allocation refused", [&] { board().faults().fail_nth_allocation(2); }, [] {}, 0},
      {"the variable write refused",
       [&] { board().firmware().variable_service().fail_requests(kRefusedStatus); },
       [&] { board().firmware().variable_service().fail_requests(0); }, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Start(sim::Scenario{});
    ASSERT_EQ(Check(kModeSetFtmFlag), 0u);
    c.fault();
    EXPECT_EQ(Update(kModeSetFtmFlag), 0x80000031u);
    EXPECT_EQ(library().message(), "BIOS update completed, but the update flag could not be set.");
    EXPECT_TRUE(std::ranges::equal(flash().contents(), std::span(rom(), sim::kFlashSize))) << "flash written";
    EXPECT_EQ(CountSmi(sim::kSmiVariableService), c.requests);
    EXPECT_FALSE(board().firmware().nvram().bytes(flag).has_value());
    EXPECT_EQ(board().leaks().allocations.size(), 1u) << board().leaks();
    c.heal();
    ASSERT_EQ(Update(kModeSetFtmFlag), 0u);
    EXPECT_EQ(library().message(), "BIOS update successfully completed. ");
    EXPECT_EQ(board().firmware().nvram().bytes(flag), std::vector<std::uint8_t>{1});
    EXPECT_LT(board().log().of<sim::SmiWrite>().back().registers[4], sim::kAllocationPool.base);
  }
}

TEST_F(FlashRequestsTest, UpdateFlagIsSetThroughTheVariableService) {
  // The flag must arrive whether the firmware's KNVM record names the variable buffers or the
  // record is missing.
  for (bool named : {true, false}) {
    SCOPED_TRACE(named ? "board with KNVM" : "board without KNVM");
    Start(sim::Scenario{.variable_record_name = named});
    ASSERT_EQ(Check(kModeSetFtmFlag), 0u);
    EXPECT_EQ(CountSmi(sim::kSmiVariableService), 0u) << "not in a validation pass";
    ASSERT_EQ(Update(kModeSetFtmFlag), 0u);
    const sim::VariableName flag{
        u"FTMActiveFlag",
        sim::make_guid(0x4034591C, 0x48EA, 0x4CDC, {0x86, 0x4F, 0xE7, 0xCB, 0xF2, 0xD0, 0xCF, 0x61})};
    EXPECT_EQ(board().firmware().nvram().bytes(flag), std::vector<std::uint8_t>{1});
    const std::vector<sim::SmiWrite> requests = board().log().of<sim::SmiWrite>();
    // The variable request is the last of the whole run, so the flag is set after the flash
    // session has ended.
    EXPECT_EQ(requests.back().value, sim::kSmiVariableService);
    EXPECT_NE(requests.back().registers[4], 0u);
    EXPECT_EQ(requests.back().registers[1], 0u);
  }
}

}  // namespace
}  // namespace flash_test
