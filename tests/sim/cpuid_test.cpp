// The processor's CPUID answers.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

using CpuidTest = BoardTest;

// The driver fills the array in the order eax, ebx, ecx, edx, which is the order of the fields in
// the result.
sim::CpuidResult cpuid(std::uint32_t leaf, std::uint32_t subleaf = 0) {
  std::uint32_t regs[4] = {};
  Xelt_ReadCPUID(leaf, subleaf, regs);
  return {regs[0], regs[1], regs[2], regs[3]};
}

// Appends the bytes of each word as they lie in memory, lowest byte first on x86, which is how
// CPUID packs its text. Zero bytes are kept.
std::string registers_text(std::initializer_list<std::uint32_t> words) {
  std::string text;
  for (std::uint32_t word : words) text.append(reinterpret_cast<const char *>(&word), sizeof(word));
  return text;
}

TEST_F(CpuidTest, DefaultProcessorIsAHybridIntelDesktopPartWithTurbo) {
  sim::CpuidResult vendor = cpuid(0);
  // The vendor text runs through ebx, edx, ecx, not in register order.
  EXPECT_EQ(registers_text({vendor.ebx, vendor.edx, vendor.ecx}), "GenuineIntel");
  EXPECT_EQ((cpuid(1).eax >> 8) & 0xF, 6u) << "family";
  EXPECT_TRUE(cpuid(6).eax & (1u << 1)) << "turbo available";
  EXPECT_TRUE(cpuid(7).edx & (1u << 15)) << "hybrid";
  EXPECT_EQ(cpuid(0x1A).eax >> 24, 0x40u) << "answers as a performance core";
  // 8 cores with two threads and 8 with one give 8 * 2 + 8 = 24 logical processors.
  EXPECT_EQ(cpuid(0xB, 1).ebx, 24u) << "8 two-thread performance cores and 8 efficient cores";

  std::string brand;
  // The three leaves give 16 bytes each, 48 in total, and have to be joined in ascending order.
  // Only the start is compared, so the rest of the name may change.
  for (std::uint32_t leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
    sim::CpuidResult part = cpuid(leaf);
    brand += registers_text({part.eax, part.ebx, part.ecx, part.edx});
  }
  EXPECT_THAT(brand, StartsWith("Intel(R) Core(TM)"));
}

// An answer set without a subleaf serves as the fallback: subleaf 2 has its own answer, while
// subleaf 3 gets the one for the whole leaf.
TEST_F(CpuidTest, SubleafAnswerComesBeforeTheWholeLeaf) {
  board().cpuid().set(4, {1, 1, 1, 1});
  board().cpuid().set(4, 2, {2, 2, 2, 2});
  EXPECT_EQ(cpuid(4, 2), (sim::CpuidResult{2, 2, 2, 2}));
  EXPECT_EQ(cpuid(4, 3), (sim::CpuidResult{1, 1, 1, 1}));
}

TEST_F(CpuidTest, UnknownLeafAnswersZerosAndEveryReadIsLogged) {
  EXPECT_EQ(cpuid(0x40000000, 5), sim::CpuidResult{});
  // The log must hold this one read and nothing else, with the leaf, the subleaf and the zero
  // answer that was given.
  EXPECT_THAT(board().log().entries(), ElementsAre(sim::Access{sim::CpuidRead{0x40000000, 5, {}}}));
}

}  // namespace
}  // namespace sim_test
