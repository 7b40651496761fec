// Group 0x03's ratio items through the loaded library and the host, on the
// named processors of the virtual board.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "host/item_text.h"
#include "sim/board/scenarios.h"
#include "sim/cpu/processor.h"
#include "sim/firmware/overclocking_variables.h"
#include "tests/items/loaded_library.h"
#include "tests/items/overclocking_ids.h"

namespace {

// Drives the core, cache, graphics and AVX ratio items as the host does, through catalogue reads
// and writes, then checks the simulated board's MSRs, mailbox, settings bytes and logs. The
// per-core ratio items depend on state held between calls: a select item picks the core, a ratio
// write stages a value for it, and a ratio write with all cores selected commits what is staged.
// The request bits decide whether a commit programs the processor or stores settings. Item values
// are mostly offsets from the descriptor's minimum, so with a minimum of 8 the value 12 means
// ratio 20. A different processor needs a board reset followed by a library reload, in that order.
constexpr ITEM_ID kGraphicsRatio = 0x03010060;
constexpr ITEM_ID kPerformanceSelect = 0x030600F0;
constexpr ITEM_ID kEfficientSelect = 0x030600F5;
constexpr ITEM_ID kDefaultRatio = 0x030600F9;
constexpr ITEM_ID kPerformanceRatio = 0x03060013;
constexpr ITEM_ID kEfficientRatio = 0x03060015;
constexpr ITEM_ID kCacheRatio = 0x030600FD;
constexpr ITEM_ID kAvxOffset = 0x03060F0A;
// Selecting this value turns the next ratio write into a commit; for a read it is simply a
// selection out of range, which leaves the record's value alone.
constexpr std::int32_t kAllCores = 255;
// Request bits the host may set beside ITEM_REQ_SAVE and ITEM_REQ_APPLY.
constexpr std::uint32_t kOtherHostBits = 0x80000004;

class RatioItems : public LoadedLibrary {
 protected:
  // The board is reset before the reload because the library builds its descriptors and its list
  // of items from the processor it finds while loading. Reloading first would leave it describing
  // the previous board.
  void LoadOn(const sim::Scenario &scenario) {
    sim::reset_board(scenario);
    Reload();
  }
  static std::size_t At(ITEM_ID id) { return catalogue().position_of(id); }
  static ITEM_STATUS Write(ITEM_ID id, std::int32_t value, std::uint32_t request) {
    return catalogue().write(At(id), value, request);
  }
  static ITEM_STATUS Read(ITEM_ID id) { return catalogue().read(At(id)); }
  // A read whose record carries a value in, to see whether the item changes it.
  static ITEM_STATUS ReadOver(ITEM_ID id, std::int32_t value) {
    // The record starts zeroed apart from the value, so a marker such as 77 that survives the call
    // shows the item succeeded or failed without writing a value.
    ITEM_STATUS record{};
    record.value = value;
    return *catalogue().callbacks(At(id)).read(&record);
  }
  static std::uint64_t Msr(std::uint32_t index) { return *sim::board().msrs().read(index); }
  // Counts the writes to one MSR in the board's log since it was last cleared, so tests that want
  // the effect of a single call clear the log just before it.
  static std::size_t MsrWrites(std::uint32_t index) {
    const std::vector<sim::MsrWrite> writes = sim::board().log().of<sim::MsrWrite>();
    return static_cast<std::size_t>(std::count_if(writes.begin(), writes.end(),
                                                  [&](const sim::MsrWrite &w) { return w.index == index; }));
  }
  // Reads one byte of the stored overclocking settings from NVRAM, which shows what a save kept,
  // independently of what the MSRs hold.
  static std::uint8_t Setting(std::size_t offset) {
    return static_cast<std::uint8_t>(*sim::board().firmware().nvram().read_field(
        sim::kOverclockingSettings, static_cast<std::uint32_t>(offset), 1));
  }
  // The ratio is the low byte of the core domain's record; the mask drops the other fields so that
  // they can't disturb a comparison.
  static std::uint32_t CoreVfRatio() {
    return sim::board().oc_mailbox().vf_record(sim::kOcDomainCore) & 0xFF;
  }
  // Stages each (core, value) with the request, then commits all of them.
  static void StageAndCommit(ITEM_ID select, ITEM_ID ratio, std::uint32_t request,
                             std::initializer_list<std::pair<std::int32_t, std::int32_t>> staged) {
    for (const auto &[core, value] : staged) {
      // Selecting comes first because the ratio write acts on whichever core is selected at that
      // moment. The request is 0, since a selection takes effect without a save or apply bit.
      Write(select, core, 0);
      EXPECT_EQ(Write(ratio, value, request).status, STS_SUCCESS);
    }
    // The value 0 in the commit is a filler: the ratios come from the staging, not from this
    // write. An empty list therefore commits with nothing newly staged. Success is expected
    // throughout, so a test of a refused commit has to make these calls itself.
    Write(select, kAllCores, 0);
    EXPECT_EQ(Write(ratio, 0, request).status, STS_SUCCESS);
  }
};

// Keeps the ids whose top byte is 0x03 and preserves their order, so comparing the result with a
// list also checks the order of registration.
std::vector<ITEM_ID> OverclockingIds(const std::vector<ITEM_ID> &ids) {
  std::vector<ITEM_ID> group;
  std::copy_if(ids.begin(), ids.end(), std::back_inserter(group),
               [](ITEM_ID id) { return id >> 24 == 0x03; });
  return group;
}

TEST_F(RatioItems, InternalItemsNeverReachTheHost) {
  for (const ITEM_ID id : RegisteredIds()) {
    EXPECT_EQ(std::find(kInternalIds.begin(), kInternalIds.end(), id), kInternalIds.end())
        << host::id_text(id);
  }
}

// Reloads the library on differing processors and checks which items register and how the select
// and ratio descriptors are sized. A locked processor loses the cache item, and one without
// integrated graphics loses two graphics items.
TEST_F(RatioItems, DescriptorsFollowTheProcessor) {
  struct Case {
    const char *name;
    sim::Scenario scenario;
    std::vector<ITEM_ID> registered;
    std::int32_t performance_cores, efficient_cores;
    std::uint32_t performance_minimum;
    // The count is the highest ratio minus the minimum, plus one. With 0x50 as the highest, 80 - 8
    // + 1 = 73; on the locked processor, whose first turbo limit is 0x3A, 58 - 30 + 1 = 29. A
    // minimum of 0x60 would give 80 - 96 + 1 = -15, and the expected count is then 1.
    std::int32_t performance_count;
    std::uint32_t efficient_minimum;
    std::int32_t efficient_count;
  };
  // The order matters, because the whole vector is compared with the ids as registered. Erasing
  // from copies keeps the remaining ids in this order.
  const std::vector<ITEM_ID> all = {
      0x030600A0,        kBclk,           kGraphicsRatio, kPerformanceSelect, kEfficientSelect, kDefaultRatio,
      kPerformanceRatio, kEfficientRatio, kCacheRatio,    kAvxOffset,         0x030D0012,       0x030D0022,
      0x030D0023,        0x03020015,      0x03020034,     0x03020035,         0x03020036,       0x03020037,
      0x03020038,        0x03020039,      0x03020061};
  std::vector<ITEM_ID> without_cache = all;
  std::erase(without_cache, kCacheRatio);
  std::vector<ITEM_ID> without_graphics = all;
  std::erase(without_graphics, kGraphicsRatio);
  std::erase(without_graphics, 0x03020061);
  const Case cases[] = {
      // Flex ratio 8 on an unlocked processor; counts up to the mailbox's 0x50.
      {"as shipped", {}, all, 8, 8, 8, 73, 8, 73},
      // Fallback minimums (0xCE's 30, the firmware's 8) and counts up to byte 0 of the turbo limits.
      {"locked", sim::locked_processor(), without_cache, 8, 8, 30, 29, 8, 37},
      {"turbo disabled", sim::turbo_disabled_processor(), all, 8, 8, 30, 51, 8, 73},
      {"no graphics", sim::no_integrated_graphics(), without_graphics, 8, 8, 8, 73, 8, 73},
      {"6 + 4 cores", sim::unequal_core_counts(), all, 6, 4, 8, 73, 8, 73},
      {"9 + 16 cores", sim::with_processor({.performance_cores = 9, .efficient_cores = 16}), all, 9, 16, 8,
       73, 8, 73},
      // A minimum above the highest ratio still counts one ratio.
      {"minimum above the limit", sim::with_processor({.flex_ratio = 0x60}), all, 8, 8, 0x60, 1, 0x60, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoadOn(c.scenario);
    EXPECT_EQ(OverclockingIds(RegisteredIds()), c.registered);
    EXPECT_EQ(catalogue().describe(At(kPerformanceSelect)).count, c.performance_cores);
    EXPECT_EQ(catalogue().describe(At(kEfficientSelect)).count, c.efficient_cores);
    const ITEM_INFO performance = catalogue().describe(At(kPerformanceRatio));
    EXPECT_EQ(performance.flags, ITEM_FLAG_READ_ONLY);
    EXPECT_EQ(performance.minimum, c.performance_minimum);
    EXPECT_EQ(performance.count, c.performance_count);
    const ITEM_INFO efficient = catalogue().describe(At(kEfficientRatio));
    EXPECT_EQ(efficient.minimum, c.efficient_minimum);
    EXPECT_EQ(efficient.count, c.efficient_count);
  }
}

// The table is checked on the board the fixture starts with; the second half reloads on another
// processor, to show that the AVX default and the graphics flags and count follow what is found at
// load.
TEST_F(RatioItems, FixedDescriptorsAndThoseTheConstructorsFill) {
  struct Expected {
    ITEM_ID id;
    const char *name;
    std::uint32_t flags;
    std::int32_t default_value;
    std::uint32_t minimum;
    std::int32_t step, count;
  };
  const Expected items[] = {
      {kBclk, "BCLK Frequency", 0x40000000, 6000, 0xFF009C40, 10, 49801},
      {kGraphicsRatio, "CPU Graphics Frequency", 0x08000000, 0x15, 0x02000001, 1, 0x50},
      {kPerformanceSelect, "Physical performance core select", 0x40000000, 0, 0, 0, 8},
      {kEfficientSelect, "Physical efficient core select", 0x40000000, 0, 0, 0, 8},
      {kDefaultRatio, "Default Performance Core Ratio", 0x20000000, 0, 8, 1, 76},
      {kCacheRatio, "CPU Cache Ratio", 0, 0, 8, 1, 73},
      {kAvxOffset, "AVX Offset", 0x08000000, 0, 0, 1, 31},
  };
  for (const Expected &e : items) {
    SCOPED_TRACE(e.name);
    const ITEM_INFO info = catalogue().describe(At(e.id));
    EXPECT_STREQ(info.name, e.name);
    EXPECT_EQ(info.flags, e.flags);
    EXPECT_EQ(info.default_value, e.default_value);
    EXPECT_EQ(info.minimum, e.minimum);
    EXPECT_EQ(info.step, e.step);
    EXPECT_EQ(info.count, e.count);
  }
  sim::OcMailboxSettings avx;
  // The offset sits above the low five bits of the mailbox word, so 7 << 5 must come back as a
  // default of 7.
  avx.avx_ratio_offset = 7 << 5;
  LoadOn(sim::with_processor({.graphics_ratio_overclocking = false}, {.oc_mailbox = avx}));
  EXPECT_EQ(catalogue().describe(At(kAvxOffset)).default_value, 7);
  const ITEM_INFO locked_graphics = catalogue().describe(At(kGraphicsRatio));
  EXPECT_EQ(locked_graphics.flags, ITEM_FLAG_ATTRIBUTE27 | ITEM_FLAG_READ_ONLY);
  EXPECT_EQ(locked_graphics.count, 60);
}

// The marker 77 shows that a read leaves the value as it came, and the empty port log shows that
// even a save request writes nothing to a port.
TEST_F(RatioItems, BaseClockAnswersWithoutTouchingItsStore) {
  sim::board().log().clear();
  EXPECT_EQ(ReadOver(kBclk, 77).value, 77);
  EXPECT_EQ(Write(kBclk, 5, ITEM_REQ_SAVE).status, STS_SUCCESS);
  EXPECT_TRUE(sim::board().log().of<sim::PortWrite>().empty());
}

TEST_F(RatioItems, TurboRatiosReadTheLimitsOfTheSelectedCore) {
  Write(kPerformanceSelect, 2, 0);
  EXPECT_EQ(Read(kPerformanceRatio).value, 57 - 8);
  // The two selections are independent: choosing efficient core 7 leaves performance core 2
  // selected, which the default ratio read below relies on.
  Write(kEfficientSelect, 7, 0);
  EXPECT_EQ(Read(kEfficientRatio).value, 42 - 8);
  EXPECT_EQ(Read(kDefaultRatio).value, 57 - 8) << "the firmware's default of performance core 2";
  Write(kPerformanceSelect, 7, 0);
  EXPECT_EQ(Read(kPerformanceRatio).value, 55 - 8) << "the last core";
  // With 8 cores the valid selections are 0 to 7. 8 is the first beyond them, and 254 and 255
  // cover the commit selection and its neighbour.
  for (const std::int32_t selection : {8, 9, 254, 255}) {
    SCOPED_TRACE(selection);
    Write(kPerformanceSelect, selection, 0);
    Write(kEfficientSelect, selection, 0);
    for (const ITEM_ID ratio : {kPerformanceRatio, kEfficientRatio, kDefaultRatio}) {
      // An out-of-range read reports success yet leaves the value untouched, so the marker is what
      // tells it apart from a real reading.
      const ITEM_STATUS outOfRange = ReadOver(ratio, 77);
      EXPECT_EQ(outOfRange.status, STS_SUCCESS);
      EXPECT_EQ(outOfRange.value, 77) << host::id_text(ratio);
    }
  }
  EXPECT_EQ(Write(kDefaultRatio, 1, ITEM_REQ_APPLY).status, STS_NOT_SET);
}

// A valid core with turbo disabled overwrites the marker with 0, unlike a selection out of range,
// which keeps it.
TEST_F(RatioItems, TurboDisabledReadsZeroForEveryCore) {
  LoadOn(sim::turbo_disabled_processor());
  for (std::int32_t core = 0; core < 8; ++core) {
    Write(kPerformanceSelect, core, 0);
    Write(kEfficientSelect, core, 0);
    EXPECT_EQ(ReadOver(kPerformanceRatio, 77).value, 0);
    EXPECT_EQ(ReadOver(kEfficientRatio, 77).value, 0);
  }
}

// Values are offsets from 8: 10 for core 2 becomes 18 (0x12) in byte 2, and 12 for core 5 becomes
// 20 (0x14) in byte 5. The core domain gets 20, the larger staged ratio, although unstaged cores
// keep higher limits such as 0x3A. The mode byte stays 0 because nothing was saved.
TEST_F(RatioItems, PerformanceApplyStagesThenProgramsTheLimitsAndTheCoreDomain) {
  Write(kPerformanceSelect, 2, 0);
  sim::board().log().clear();
  EXPECT_EQ(Write(kPerformanceRatio, 10, ITEM_REQ_APPLY).status, STS_SUCCESS);
  EXPECT_EQ(MsrWrites(0x1AD), 0u) << "staged only";
  // Core 2 was staged by the separate write above and is not in this list, so the commit must
  // still remember it after another core has been selected.
  StageAndCommit(kPerformanceSelect, kPerformanceRatio, ITEM_REQ_APPLY, {{5, 12}});
  EXPECT_EQ(Msr(0x1AD), 0x3737143839123A3Au) << "bytes 2 and 5 staged, the others as they were";
  EXPECT_EQ(CoreVfRatio(), 20u) << "the largest staged ratio";
  EXPECT_EQ(Setting(sim::kOcPerformanceRatioMode), 0);
}

TEST_F(RatioItems, EfficientApplyProgramsOnlyItsLimits) {
  // The value 30 plus the minimum 8 gives 38 (0x26) in byte 0 of MSR 0x650; the core domain's
  // record keeps its 0x3A.
  StageAndCommit(kEfficientSelect, kEfficientRatio, ITEM_REQ_APPLY, {{0, 30}});
  EXPECT_EQ(Msr(0x650), 0x2A2A2A2A2B2B2C26u);
  EXPECT_EQ(CoreVfRatio(), 0x3Au) << "the mailbox is not used";
}

TEST_F(RatioItems, SaveStagesThenStoresTheRatiosAndTheModeByte) {
  // Runs the same sequence for both kinds of core. The last field is the ratio stored for core 3
  // before the save, which must survive the staging write.
  for (const auto &[select, ratio, first, mode, shipped] :
       {std::tuple{kPerformanceSelect, kPerformanceRatio, sim::kOcPerformanceRatios,
                   sim::kOcPerformanceRatioMode, 57},
        std::tuple{kEfficientSelect, kEfficientRatio, sim::kOcEfficientRatios, sim::kOcEfficientRatioMode,
                   43}}) {
    SCOPED_TRACE(host::id_text(ratio));
    Write(select, 3, 0);
    Write(ratio, 12, ITEM_REQ_SAVE);
    EXPECT_EQ(Setting(first + 3), shipped) << "staged only";
    // Clearing here limits the MSR count at the end to the commit, which for a save must program
    // neither set of turbo limits.
    sim::board().log().clear();
    Write(select, kAllCores, 0);
    // The extra host bits show that the commit is recognised by its save bit rather than by
    // comparing the whole request word. The stored ratio is then 12 + 8 = 20.
    const ITEM_STATUS commit = Write(ratio, 0, ITEM_REQ_SAVE | kOtherHostBits);
    EXPECT_EQ(commit.status, STS_SUCCESS);
    EXPECT_EQ(commit.request, ITEM_REQ_SAVE | kOtherHostBits) << "the host's record keeps its request";
    EXPECT_EQ(Setting(first + 3), 20);
    EXPECT_EQ(Setting(mode), 2);
    EXPECT_EQ(MsrWrites(0x1AD) + MsrWrites(0x650), 0u);
  }
}

TEST_F(RatioItems, SaveCommitWithNothingStagedSetsOnlyTheModeByte) {
  // The whole settings variable is copied so that a change to any other byte would show. Putting
  // the mode byte back to 0 in the later copy must make the two equal.
  const std::vector<std::uint8_t> before = *sim::board().firmware().nvram().bytes(sim::kOverclockingSettings);
  Write(kPerformanceSelect, kAllCores, 0);
  EXPECT_EQ(Write(kPerformanceRatio, 0, ITEM_REQ_SAVE).status, STS_SUCCESS);
  std::vector<std::uint8_t> after = *sim::board().firmware().nvram().bytes(sim::kOverclockingSettings);
  EXPECT_EQ(after[sim::kOcPerformanceRatioMode], 2);
  after[sim::kOcPerformanceRatioMode] = 0;
  EXPECT_EQ(after, before);
}

// A save that is staged but not yet committed outranks the apply bit of the commit: the commit
// stores the ratios and leaves the MSRs alone. An apply write that stages or commits then ends
// that state, so the following commit programs the limits.
TEST_F(RatioItems, ApplyCommitAfterASaveStoresTheSavedRatiosInstead) {
  StageAndCommit(kPerformanceSelect, kPerformanceRatio, ITEM_REQ_SAVE, {{1, 20}});
  Write(kPerformanceSelect, 1, 0);
  // This write leaves a save pending: 21 + 8 = 29 replaces the 28 stored by the first commit once
  // the next commit runs.
  Write(kPerformanceRatio, 21, ITEM_REQ_SAVE);
  // The first commit set the mode byte to 2. It is put back to 0 so that a second write of 2 would
  // be visible.
  sim::board().firmware().nvram().write_field(sim::kOverclockingSettings, sim::kOcPerformanceRatioMode, 1, 0);
  sim::board().log().clear();
  Write(kPerformanceSelect, kAllCores, 0);
  EXPECT_EQ(Write(kPerformanceRatio, 0, ITEM_REQ_APPLY).status, STS_SUCCESS);
  EXPECT_EQ(Setting(sim::kOcPerformanceRatios + 1), 29);
  EXPECT_EQ(Setting(sim::kOcPerformanceRatioMode), 0) << "the mode byte is left alone";
  EXPECT_EQ(MsrWrites(0x1AD), 0u);
  StageAndCommit(kPerformanceSelect, kPerformanceRatio, ITEM_REQ_APPLY, {});
  EXPECT_EQ(MsrWrites(0x1AD), 1u) << "the apply write cleared the pending save";
}

// Rejected selections must leave no trace in the staging. The closing commit proves it: the
// programmed word still equals the processor's own turbo limits, with no 38 from the rejected
// value 30.
TEST_F(RatioItems, SelectionsOutOfRangeStageNothing) {
  for (const std::int32_t selection : {8, 9, 254}) {
    Write(kPerformanceSelect, selection, 0);
    EXPECT_EQ(Write(kPerformanceRatio, 30, ITEM_REQ_APPLY).status, STS_NOT_SUPPORT);
    EXPECT_EQ(Write(kPerformanceRatio, 30, ITEM_REQ_SAVE).status, STS_NOT_SUPPORT);
  }
  // The selection is still 254 here, so the missing request bits are the one difference from the
  // refused writes above.
  EXPECT_EQ(Write(kPerformanceRatio, 30, 0).status, STS_SUCCESS) << "neither request bit: nothing to do";
  StageAndCommit(kPerformanceSelect, kPerformanceRatio, ITEM_REQ_APPLY, {});
  EXPECT_EQ(Msr(0x1AD), sim::turbo_ratio_word(sim::ProcessorDescription{}.performance_turbo_ratios));
}

// The commit treats its two targets differently. The staged ratios are 48, 60 and 70 for cores 0,
// 5 and 6. With 6 performance cores the core domain gets 60, as core 6 is not counted, yet byte 6
// of the limits still becomes 70; with 8 or more cores the domain gets 70 too.
TEST_F(RatioItems, PerformanceCommitLooksAtThePerformanceCoresOnly) {
  struct Case {
    const char *name;
    sim::Scenario scenario;
    std::int32_t staged_value;
    std::uint32_t vf_ratio;
  };
  // Core 5 is a performance core that an efficient-core count of 4 would
  // miss; core 6 lies beyond 6 performance cores and is the last of 8; the
  // staging holds 8 cores, however many the processor has.
  const Case cases[] = {
      {"6 + 4 cores", sim::unequal_core_counts(), 52, 60},
      {"8 + 8 cores", {}, 62, 70},
      {"9 + 8 cores", sim::with_processor({.performance_cores = 9}), 62, 70},
      {"16 + 16 cores", sim::with_processor({.performance_cores = 16, .efficient_cores = 16}), 62, 70},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoadOn(c.scenario);
    // Core 5 is staged above core 0 and core 6 above both, so the ratio that reaches the core
    // domain reveals the last core the search looked at.
    StageAndCommit(kPerformanceSelect, kPerformanceRatio, ITEM_REQ_APPLY, {{0, 40}, {5, 52}, {6, 62}});
    EXPECT_EQ(CoreVfRatio(), c.vf_ratio);
    EXPECT_EQ((Msr(0x1AD) >> 48) & 0xFF, 70u) << "every staged limit is programmed";
  }
}

TEST_F(RatioItems, ACommitTheCoreDomainRefusesAnswersNotSupported) {
  Write(kPerformanceSelect, 0, 0);
  Write(kPerformanceRatio, 40, ITEM_REQ_APPLY);
  // Makes the mailbox complete command 0x11 with the code 0x05, so the limits go through (40 + 8 =
  // 48) but the core domain's update fails. It is set up after the staging, which leaves the
  // commit as the call under test.
  sim::board().oc_mailbox().force_completion(0x11, 0x05);
  Write(kPerformanceSelect, kAllCores, 0);

  EXPECT_EQ(Write(kPerformanceRatio, 0, ITEM_REQ_APPLY).status, STS_NOT_SUPPORT);
  EXPECT_EQ(Msr(0x1AD) & 0xFF, 48u) << "the limits written before the mailbox stay written";
}

// On a processor that is not fully unlocked the limits are still programmed, 10 + 8 = 18, but the
// core domain's record keeps 0x3A and the commit still succeeds.
TEST_F(RatioItems, LockedProcessorCommitsWithoutTheMailbox) {
  LoadOn(sim::with_processor({.fully_unlocked = false}));
  StageAndCommit(kPerformanceSelect, kPerformanceRatio, ITEM_REQ_APPLY, {{0, 10}});
  EXPECT_EQ(Msr(0x1AD) & 0xFF, 18u);
  EXPECT_EQ(CoreVfRatio(), 0x3Au);
}

// This item needs no selection and no request bits: a write takes effect at once. 37 + 8 = 45
// (0x2D) lands in both limit fields of MSR 0x620, bits 6..0 and 14..8, and in the ring domain's
// ratio.
TEST_F(RatioItems, CacheRatioWritesBothRingLimitsAndTheRingDomain) {
  EXPECT_EQ(Read(kCacheRatio).value, 50 - 8);
  EXPECT_EQ(Write(kCacheRatio, 37, 0).status, STS_SUCCESS);
  EXPECT_EQ(Msr(0x620) & 0x7F7F, 0x2D2Du);
  EXPECT_EQ(sim::board().oc_mailbox().vf_record(sim::kOcDomainRing) & 0xFF, 45u);
  EXPECT_EQ(Read(kCacheRatio).value, 37);
}

// A refused command, whether 0x10 or 0x11, does not change the item's answer, and the limits still
// become 30 + 8 = 38 (0x26). A mailbox that stays busy is different: there the write reports
// failure.
TEST_F(RatioItems, CacheRatioLeavesTheCompletionCodesUnexamined) {
  for (const std::uint8_t refused : {0x10, 0x11}) {
    SCOPED_TRACE(refused);
    sim::board().oc_mailbox().force_completion(refused, 0x05);
    EXPECT_EQ(Write(kCacheRatio, 30, 0).status, STS_SUCCESS);
    EXPECT_EQ(Msr(0x620) & 0x7F7F, 0x2626u);
    // A completion code of 0 lifts the forced refusal, so the next pass tests one refused command
    // at a time.
    sim::board().oc_mailbox().force_completion(refused, 0);
  }
  sim::board().oc_mailbox().set_stuck_busy(true);
  EXPECT_EQ(Write(kCacheRatio, 30, 0).status, STS_NOT_SUPPORT) << "a transaction that never ends";
}

TEST_F(RatioItems, CacheRatioCountsUpToTheRingLimitOnAProcessorNotFullyUnlocked) {
  // A minimum ring ratio of 20 makes the two fields of the MSR differ. Counting from the wrong
  // field would give 20 - 8 + 1 = 13, and counting up to the capability's 0x50 would give 73,
  // instead of 43.
  sim::Scenario scenario = sim::with_processor({.min_ring_ratio = 20, .fully_unlocked = false});
  scenario.oc_mailbox.domains[sim::kOcDomainRing].capability =
      sim::oc_capability(0x50, sim::kOcRatioOcSupported);
  LoadOn(scenario);
  EXPECT_EQ(catalogue().describe(At(kCacheRatio)).count, 50 - 8 + 1) << "MSR 0x620 bits 6..0, not 14..8";
}

// The item's value is the ratio minus one, taken from the first source that has one: the domain's
// ratio unless it is 0, then the limit byte unless it is 0xFF, then the capability byte. So 0x20
// reads as 0x1F, and 0x1A as 0x19.
TEST_F(RatioItems, GraphicsRatioFallsBackToTheLimitAndCapabilityBytes) {
  struct Case {
    const char *name;
    std::uint8_t vf_ratio, limit, capability;
    std::int32_t value;
  };
  const Case cases[] = {
      {"the domain's ratio", 0x20, 0x18, 0x1A, 0x1F},
      {"the limit byte", 0, 0x18, 0x1A, 0x17},
      {"no limit: the capability byte", 0, 0xFF, 0x1A, 0x19},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LoadOn({.graphics_ratio_limit = c.limit, .graphics_ratio_capability = c.capability});
    sim::board().oc_mailbox().set_vf_record(sim::kOcDomainGraphics, c.vf_ratio);
    const ITEM_STATUS read = Read(kGraphicsRatio);
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.value, c.value);
  }
  // With command 0x10 refused the read fails outright; the fallbacks serve a ratio of 0, not a
  // failed transaction.
  sim::board().oc_mailbox().force_completion(0x10, 0x05);
  EXPECT_EQ(Read(kGraphicsRatio).status, STS_NOT_SUPPORT);
  EXPECT_EQ(sim::board().debug().lines().back(),
            "C_GROUP3_CPU_INTERNAL_VOLTAGE::GetInternalVoltage, STS_NOT_SUPPORT\r\n");
}

TEST_F(RatioItems, GraphicsRatioWriteReachesDomainLimitAndSettingWhenSaved) {
  // Apply runs before save because the stored setting must still be 0x16 on the first pass. Adding
  // the request to the value gives the passes different ratios, so a leftover from the first can't
  // satisfy the second.
  for (const std::uint32_t request : {ITEM_REQ_APPLY, ITEM_REQ_SAVE}) {
    const ITEM_STATUS written = Write(kGraphicsRatio, 0x1C + static_cast<std::int32_t>(request), request);
    const std::uint8_t ratio = static_cast<std::uint8_t>(0x1D + request);
    EXPECT_EQ(written.status, STS_SUCCESS);
    // A save also applies: the returned record has the apply bit added to its request, unlike the
    // per-core items, whose save leaves the limits alone.
    EXPECT_EQ(written.request, request | ITEM_REQ_APPLY);
    EXPECT_EQ(written.value, ratio - 1);
    EXPECT_EQ(sim::board().oc_mailbox().vf_record(sim::kOcDomainGraphics) & 0xFF, ratio);
    EXPECT_EQ(sim::board().devices().graphics_ratios().limit(), ratio);
    EXPECT_EQ(Setting(sim::kOcGraphicsRatio), request == ITEM_REQ_SAVE ? ratio : 0x16);
  }
  // The ratio is the value plus one in its low byte, also at the host's extreme words.
  for (const auto &[value, ratio] :
       {std::pair{std::numeric_limits<std::int32_t>::max(), 0},
        std::pair{std::numeric_limits<std::int32_t>::min(), 1}, std::pair{-1, 0}}) {
    SCOPED_TRACE(value);
    // The largest word plus one wraps to a low byte of 0, which reads back as -1; the smallest
    // plus one has a low byte of 1, which reads back as 0.
    EXPECT_EQ(Write(kGraphicsRatio, value, ITEM_REQ_APPLY).value, ratio - 1);
    EXPECT_EQ(sim::board().oc_mailbox().vf_record(sim::kOcDomainGraphics) & 0xFF,
              static_cast<std::uint32_t>(ratio));
  }
}

TEST_F(RatioItems, AvxOffsetChangesOnlyItsBitsWithTheWriteCommand) {
  sim::OcMailboxSettings avx;
  // Bits 5 to 9 are clear and the others set, so a write that disturbs a neighbouring bit shows.
  // Writing 3 adds 3 << 5 = 0x60, turning 0x1F in the low byte into 0x7F.
  avx.avx_ratio_offset = 0xFFFFFC1F;
  LoadOn({.oc_mailbox = avx});
  EXPECT_EQ(Read(kAvxOffset).value, 0);
  EXPECT_EQ(Write(kAvxOffset, 3, 0).status, STS_SUCCESS);
  EXPECT_EQ(sim::board().oc_mailbox().avx_ratio_offset(), 0xFFFFFC7Fu);
  EXPECT_EQ(Read(kAvxOffset).value, 3);
}

// A write first reads the current word to keep its other bits, so refusing the read command 0x1A
// fails both calls, while refusing the write command 0x1B fails the write alone. Either way the
// stored offset stays at 5.
TEST_F(RatioItems, AvxOffsetReportsAFailedTransaction) {
  sim::OcMailboxSettings avx;
  avx.avx_ratio_offset = 5 << 5;
  LoadOn({.oc_mailbox = avx});
  struct Case {
    const char *name;
    std::uint8_t command;
    bool read_fails;
  };
  const Case cases[] = {{"read refused", 0x1A, true}, {"write refused", 0x1B, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::board().oc_mailbox().force_completion(c.command, 0x05);
    // On a failed read the marker 77 must survive, so the host never takes a stale or partial
    // offset for a reading.
    const ITEM_STATUS read = ReadOver(kAvxOffset, 77);
    EXPECT_EQ(read.status, c.read_fails ? STS_NOT_SUPPORT : STS_SUCCESS);
    EXPECT_EQ(read.value, c.read_fails ? 77 : 5);
    EXPECT_EQ(Write(kAvxOffset, 9, 0).status, STS_NOT_SUPPORT);
    EXPECT_EQ(sim::board().oc_mailbox().avx_ratio_offset(), 5u << 5);
    sim::board().oc_mailbox().force_completion(c.command, 0);
  }
  // The refusals were lifted at the end of each pass, so these failures come from the busy mailbox
  // alone.
  sim::board().oc_mailbox().set_stuck_busy(true);
  EXPECT_EQ(ReadOver(kAvxOffset, 77).status, STS_NOT_SUPPORT);
  EXPECT_EQ(Write(kAvxOffset, 9, 0).status, STS_NOT_SUPPORT);
}

}  // namespace
