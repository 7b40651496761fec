// Eight host threads calling the same items at once: every record comes back
// whole, and the firmware requests they make never mix their blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/items/loaded_library.h"

namespace {

constexpr int kThreadCount = 8;
constexpr int kRoundsPerThread = 500;
const sim::VariableName kOsIndications{u"OsIndications", sim::kGlobalVariableGuid};

using CallbackThreads = LoadedLibrary;

TEST_F(CallbackThreads, ReadsAndWritesFromEightThreadsAreNeverTorn) {
  std::vector<std::size_t> constants;
  std::vector<std::int32_t> constantValues;
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    if ((catalogue().describe(position).flags & ITEM_FLAG_READ_ONLY) != 0) {
      constants.push_back(position);
      constantValues.push_back(catalogue().read(position).value);
    }
  }
  const std::size_t enterSetup = catalogue().position_of("Enter Bios Setting");
  const std::size_t fastBoot = catalogue().position_of("Fast Boot");
  sim::board().firmware().nvram().write_field(kOsIndications, 0, 1, 0x04);

  std::atomic<int> tornRecords{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreadCount; ++thread) {
    threads.emplace_back([&, thread] {
      for (int round = 0; round < kRoundsPerThread; ++round) {
        const std::size_t pick = static_cast<std::size_t>(round + thread) % constants.size();
        const ITEM_STATUS read = catalogue().read(constants[pick]);
        const std::int32_t writtenValue = thread * kRoundsPerThread + round;
        const ITEM_STATUS written = catalogue().write(constants[pick], writtenValue, ITEM_REQ_SAVE);
        // Each of these is a get and a set of OsIndications through the one request block.
        const ITEM_STATUS setup = catalogue().write(enterSetup, 0, ITEM_REQ_SAVE);
        const ITEM_STATUS fast = catalogue().read(fastBoot);
        const bool whole = read.status == STS_SUCCESS && read.value == constantValues[pick] &&
                           written.status == STS_NOT_IMPLEMENTED && written.value == writtenValue &&
                           setup.status == STS_SUCCESS && fast.status == (STS_SUCCESS | STS_DEFAULT) &&
                           fast.value == 0;
        if (!whole) {
          ++tornRecords;
        }
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(tornRecords.load(), 0);
  EXPECT_TRUE(sim::board().firmware().errors().entries().empty()) << "no request reached the firmware mixed";
  EXPECT_EQ(sim::board().firmware().nvram().read_field(kOsIndications, 0, 1), 0x05u);
}

}  // namespace
