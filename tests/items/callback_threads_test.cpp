// Eight host threads calling the same items at once: every record comes back
// whole, and the firmware requests they make never mix their blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/items/loaded_library.h"
#include "tests/items/setting_offsets.h"

namespace {

constexpr int kThreadCount = 8;
constexpr int kRoundsPerThread = 500;

using CallbackThreads = LoadedLibrary;

TEST_F(CallbackThreads, ReadsAndWritesFromEightThreadsAreNeverTorn) {
  std::vector<std::size_t> constants;
  std::vector<std::int32_t> constantValues;
  // The read-only items outside groups 0x03 and 0x09, whose read-only items are settings.
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    const ITEM_INFO info = catalogue().describe(position);
    const bool settingsGroup = info.id >> 24 == 0x03 || info.id >> 24 == 0x09;
    if ((info.flags & ITEM_FLAG_READ_ONLY) != 0 && (!settingsGroup || info.name == nullptr)) {
      constants.push_back(position);
      constantValues.push_back(catalogue().read(position).value);
    }
  }
  const std::size_t enterSetup = catalogue().position_of("Enter Bios Setting");
  const std::size_t fastBoot = catalogue().position_of("Fast Boot");
  const std::size_t bootModeAfterG3 = catalogue().position_of("Boot mode afer G3");
  sim::board().firmware().nvram().write_field(sim::kOsIndicationsVariable, 0, 1, 0x04);

  std::atomic<int> tornRecords{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreadCount; ++thread) {
    threads.emplace_back([&, thread] {
      for (int round = 0; round < kRoundsPerThread; ++round) {
        const std::size_t pick = static_cast<std::size_t>(round + thread) % constants.size();
        const ITEM_STATUS read = catalogue().read(constants[pick]);
        const std::int32_t writtenValue = thread * kRoundsPerThread + round;
        const ITEM_STATUS written = catalogue().write(constants[pick], writtenValue, ITEM_REQ_SAVE);
        // Requests of different variables and fields share the one request
        // block: a get and a set of OsIndications, and saves into Setup.
        const ITEM_STATUS setup = catalogue().write(enterSetup, 0, ITEM_REQ_SAVE);
        const std::int32_t bit = (round + thread) & 1;
        const ITEM_STATUS fast = catalogue().write(fastBoot, bit, ITEM_REQ_SAVE);
        const ITEM_STATUS g3 = catalogue().write(bootModeAfterG3, 1 - bit, ITEM_REQ_SAVE);
        const bool whole = read.status == STS_SUCCESS && read.value == constantValues[pick] &&
                           written.status == STS_NOT_IMPLEMENTED && written.value == writtenValue &&
                           setup.status == STS_SUCCESS && fast.status == STS_SUCCESS && fast.value == bit &&
                           g3.status == STS_SUCCESS && g3.value == 1 - bit;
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
  // A block mixed from two requests would write a field of one into the
  // variable or at the offset of another.
  const std::vector<std::uint8_t> indications =
      *sim::board().firmware().nvram().bytes(sim::kOsIndicationsVariable);
  EXPECT_EQ(indications[0], 0x05);
  EXPECT_EQ(std::count(indications.begin() + 1, indications.end(), 0), indications.size() - 1);
  std::vector<std::uint8_t> setup = *sim::board().firmware().nvram().bytes(sim::kSetupVariable);
  EXPECT_LE(setup[kFastBootOffset], 1);
  EXPECT_LE(setup[kBootModeAfterG3Offset], 1);
  setup[kFastBootOffset] = 0;
  setup[kBootModeAfterG3Offset] = 0;
  EXPECT_EQ(std::count(setup.begin(), setup.end(), 0), static_cast<std::ptrdiff_t>(setup.size()));
}

}  // namespace
