// The processor's ratio registers, CPUID leaf 6, the mailbox's domains and
// the firmware's overclocking variables, as each named board makes them.
#include <gmock/gmock.h>

#include "board_test.h"
#include "contract/driver.h"
#include "sim/board/scenarios.h"
#include "sim/firmware/overclocking_variables.h"

namespace sim_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

std::uint64_t read_msr(std::uint32_t index) {
  std::uint32_t words[2] = {};
  Xelt_ReadMSR(index, words);
  // The high word is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined. Words 0x39393A3A and 0x37373838 join to 0x3737383839393A3A.
  return std::uint64_t{words[1]} << 32 | words[0];
}

void write_msr(std::uint32_t index, std::uint64_t value) {
  // Low word first, the order in which read_msr joins them, so a value written here reads back
  // equal.
  const std::uint32_t words[2] = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  Xelt_WriteMSR(index, words);
}

bool turbo_available() {
  std::uint32_t regs[4] = {};
  Xelt_ReadCPUID(6, 0, regs);
  // Bit 1 of EAX in leaf 6 reports turbo; bit 0 belongs to another feature and is masked out.
  return (regs[0] & 0x2) != 0;
}

using ProcessorTest = FirmwareBoardTest;

TEST_F(ProcessorTest, EachNamedBoardSetsTheRatioRegisters) {
  struct Case {
    const char *name;
    sim::Scenario scenario;
    // The locked board differs from the shipped one by bit 28 of the platform information and bits
    // 17 to 19 of the flex ratio. Turbo disabled shows twice, as bit 38 of the last register and
    // as a clear CPUID bit, and the two must agree.
    std::uint64_t platform_info, flex_ratio, misc_enable;
    bool turbo;
    std::uint32_t core_capability, graphics_capability;
  };
  const Case cases[] = {
      {"as shipped", {}, 0x10001E00, 0x000E0800, 0, true, 0x750, 0x750},
      {"locked", sim::locked_processor(), 0x00001E00, 0x00000800, 0, true, 0x600, 0x750},
      {"turbo disabled", sim::turbo_disabled_processor(), 0x10001E00, 0x000E0800, 1ull << 38, false, 0x750,
       0x750},
      {"no graphics", sim::no_integrated_graphics(), 0x10001E00, 0x000E0800, 0, true, 0x750, 0x600},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh board, so nothing carries over from the case before.
    sim::reset_board(c.scenario);
    EXPECT_EQ(read_msr(0xCE), c.platform_info);
    EXPECT_EQ(read_msr(0x194), c.flex_ratio);
    EXPECT_EQ(read_msr(0x1A0), c.misc_enable);
    // The limits hold one ratio per byte, lowest byte first: 0x3A, 0x39, 0x38 and 0x37 are 58, 57,
    // 56 and 55, each given twice. No scenario changes them, so they are constants here and not
    // columns of the table.
    EXPECT_EQ(read_msr(0x1AD), 0x3737383839393A3Au);
    EXPECT_EQ(read_msr(0x650), 0x2A2A2A2A2B2B2C2Cu);
    EXPECT_EQ(read_msr(0x620), 0x0832u);
    EXPECT_EQ(turbo_available(), c.turbo);
    EXPECT_EQ(board().oc_mailbox().capability(sim::kOcDomainCore), c.core_capability);
    // The ring shares the core's expected value: locking the processor lowers both to 0x600 and
    // leaves graphics at 0x750.
    EXPECT_EQ(board().oc_mailbox().capability(sim::kOcDomainRing), c.core_capability);
    EXPECT_EQ(board().oc_mailbox().capability(sim::kOcDomainGraphics), c.graphics_capability);
  }
}

TEST_F(ProcessorTest, ProgrammableTurboLimitsTakeWhatIsWritten) {
  // 0x40 is 64 in each byte, above the shipped top ratio of 58, so the registers also take ratios
  // higher than their power-on values.
  write_msr(0x1AD, 0x4040404040404040);
  write_msr(0x650, 0x3030303030303030);
  EXPECT_EQ(read_msr(0x1AD), 0x4040404040404040u);
  EXPECT_EQ(read_msr(0x650), 0x3030303030303030u);
  EXPECT_TRUE(board().log().of<sim::Fault>().empty());
}

TEST_F(ProcessorTest, TurboLimitsThatAreNotProgrammableKeepTheirValueAndLogTheWrite) {
  sim::reset_board(sim::locked_processor());
  write_msr(0x1AD, 0x4040404040404040);
  write_msr(0x650, 0x3030303030303030);
  EXPECT_EQ(read_msr(0x1AD), 0x3737383839393A3Au);
  EXPECT_EQ(read_msr(0x650), 0x2A2A2A2A2B2B2C2Cu);
  // One fault for each refused write; the two reads before this line must add none.
  EXPECT_EQ(board().log().of<sim::Fault>().size(), 2u);
}

TEST_F(ProcessorTest, SavedPerCoreRatiosReachTheTurboLimitsAtBoot) {
  struct Saved {
    // Offset within the overclocking settings variable: 53 is the performance-core mode with its
    // eight ratios from 54, and 71 the efficient-core mode with its ratios from 72.
    std::size_t offset;
    std::uint8_t value;
  };
  const struct {
    const char *what;
    sim::Scenario board;
    std::vector<Saved> settings;
    // Offset 56 is the third ratio, so 0x30 replaces byte 2 of the register: 0x39393A3A becomes
    // 0x39303A3A. Only mode 2 applies the saved ratios, and a saved zero leaves that byte of the
    // limit alone.
    std::uint64_t performance_limits;
    std::uint64_t efficient_limits;
  } cases[] = {
      {"performance cores per-core", {}, {{53, 2}, {56, 0x30}}, 0x3737383839303A3A, 0x2A2A2A2A2B2B2C2C},
      {"efficient cores per-core, a zero ratio kept",
       {},
       {{71, 2}, {72, 0x20}, {73, 0}},
       0x3737383839393A3A,
       0x2A2A2A2A2B2B2C20},
      {"per-core ratios unused",
       {},
       {{53, 0}, {56, 0x30}, {71, 1}, {72, 0x20}},
       0x3737383839393A3A,
       0x2A2A2A2A2B2B2C2C},
      {"turbo limits not programmable",
       sim::locked_processor(),
       {{53, 2}, {56, 0x30}},
       0x3737383839393A3A,
       0x2A2A2A2A2B2B2C2C},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    sim::reset_board(c.board);
    sim::Nvram &nvram = board().firmware().nvram();
    for (const Saved &byte : c.settings) {
      nvram.write_field(sim::kOverclockingSettings, static_cast<std::uint32_t>(byte.offset), 1, byte.value);
    }
    // The settings were stored after the reset, so the step that copies them into the registers is
    // run here by hand.
    sim::apply_saved_core_ratios(nvram, board().msrs());
    EXPECT_EQ(read_msr(0x1AD), c.performance_limits);
    EXPECT_EQ(read_msr(0x650), c.efficient_limits);
    // This holds for the locked board too: its limits must be left alone without trying a write,
    // because a refused write would log a fault.
    EXPECT_TRUE(board().log().of<sim::Fault>().empty());
  }
}

TEST_F(ProcessorTest, CoreCountsReachCpuidAndTheFirmwareVariables) {
  sim::reset_board(sim::unequal_core_counts());
  std::uint32_t regs[4] = {};
  Xelt_ReadCPUID(0xB, 1, regs);
  // Leaf 0xB counts threads, 6 * 2 + 4 = 16, while the firmware variable below holds the cores
  // themselves, 6 and 4.
  EXPECT_EQ(regs[1], 16u) << "6 two-thread performance cores and 4 efficient cores";
  const sim::Nvram &nvram = board().firmware().nvram();
  EXPECT_EQ(nvram.read_field(sim::kOverclockingApData, 0, 1), 6u);
  EXPECT_EQ(nvram.read_field(sim::kOverclockingApData, 1, 1), 4u);
}

TEST_F(ProcessorTest, OverclockingVariablesDescribeTheProcessor) {
  const sim::Nvram &nvram = board().firmware().nvram();
  const std::vector<std::uint8_t> ap = *nvram.bytes(sim::kOverclockingApData);
  // The size is asserted first because the iterator ranges below would run off a shorter vector.
  ASSERT_EQ(ap.size(), 4096u);
  EXPECT_THAT(std::vector<std::uint8_t>(ap.begin(), ap.begin() + 12),
              ElementsAre(8, 8, 58, 58, 57, 57, 56, 56, 55, 55, 0, 8));
  const std::vector<std::uint8_t> settings = *nvram.bytes(sim::kOverclockingSettings);
  ASSERT_EQ(settings.size(), 4096u);
  EXPECT_EQ(settings[51], 0x16) << "graphics ratio";
  EXPECT_EQ(settings[53], 0) << "performance-core ratio mode";
  // The same eight ratios as the turbo limit register 0x1AD, lowest byte first; those from offset
  // 72 match 0x650.
  EXPECT_THAT(std::vector<std::uint8_t>(settings.begin() + 54, settings.begin() + 62),
              ElementsAre(58, 58, 57, 57, 56, 56, 55, 55));
  EXPECT_EQ(settings[71], 0) << "efficient-core ratio mode";
  EXPECT_THAT(std::vector<std::uint8_t>(settings.begin() + 72, settings.begin() + 80),
              ElementsAre(44, 44, 43, 43, 42, 42, 42, 42));
}

TEST_F(ProcessorTest, GraphicsRatioCapabilityIsReadOnly) {
  // 0x19 is 25, above the capability of 0x16 (22), and the limit takes it without clamping.
  write_physical(0xFEDC5994, 1, 0x19);
  write_physical(0xFEDC5998, 1, 0x05);
  EXPECT_EQ(read_physical(0xFEDC5994, 1), 0x19u);
  EXPECT_EQ(read_physical(0xFEDC5998, 1), 0x16u);
  // Asks the device itself, so a value that only reached the mapped memory would not pass.
  EXPECT_EQ(board().devices().graphics_ratios().limit(), 0x19u);
  EXPECT_THAT(board().log().of<sim::Fault>(),
              Contains(sim::Fault{"write to the read-only graphics ratio capability"}));
}

}  // namespace
}  // namespace sim_test
