// Eight host threads calling the same items at once: every record comes back
// whole, as one call made it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/items/loaded_library.h"

namespace {

constexpr int kThreadCount = 8;
constexpr int kRoundsPerThread = 2000;

using CallbackThreads = LoadedLibrary;

TEST_F(CallbackThreads, ReadsAndWritesFromEightThreadsAreNeverTorn) {
  const std::size_t itemCount = catalogue().size();
  std::vector<std::int32_t> expectedValues;
  for (std::size_t position = 0; position < itemCount; ++position) {
    expectedValues.push_back(catalogue().read(position).value);
  }

  std::atomic<int> tornRecords{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreadCount; ++thread) {
    threads.emplace_back([&, thread] {
      for (int round = 0; round < kRoundsPerThread; ++round) {
        const std::size_t position = static_cast<std::size_t>(round + thread) % itemCount;
        const ITEM_STATUS read = catalogue().read(position);
        const std::int32_t written_value = thread * kRoundsPerThread + round;
        const ITEM_STATUS written = catalogue().write(position, written_value, ITEM_REQ_SAVE);
        const bool whole = read.status == STS_SUCCESS && read.value == expectedValues[position] &&
                           written.status == STS_NOT_IMPLEMENTED && written.value == written_value;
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
}

}  // namespace
