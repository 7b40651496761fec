// Eight host threads calling reads and writes across the whole catalogue at
// once, as several management programs would, also while the library loads:
// every call comes back with a status, the firmware never serves a request
// block that changes under it, and no mapping is left open. Built under ThreadSanitizer, any unguarded
// shared state of the library shows as a race.
//
// The number of calls per thread is HOST_CALLS_PER_THREAD, set where the
// test is built.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "tests/items/loaded_library.h"

namespace {

constexpr int kThreadCount = 8;
constexpr int kCallsPerThread = HOST_CALLS_PER_THREAD;
// Compound and list items exchange tables of 32-bit entries; a buffer of
// terminators writes nothing new.
constexpr std::size_t kBufferEntries = 64;
constexpr std::uint32_t kTerminator = 0xFFFFFFFF;
constexpr std::uint32_t kWriteRequest = ITEM_REQ_SAVE | ITEM_REQ_APPLY;
// The board keeps every access and debug line; one thread empties them now
// and then, so that the run's memory stays small.
constexpr int kCallsBetweenClears = 1000;
// Host threads calling while the library loads.
constexpr int kLoadTimeThreads = 2;

using ConcurrentHosts = LoadedLibrary;

TEST_F(ConcurrentHosts, MixedReadsAndWritesOverTheCatalogueStayWholeAndNeverMixARequest) {
  // Every write puts back the value its item answered before the threads
  // start; a write that answers nothing alone (the firmware's own ratios)
  // is not expected to answer among others.
  std::vector<std::int32_t> values;
  std::vector<bool> writeAnswers;
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    std::vector<std::uint32_t> buffer(kBufferEntries, kTerminator);
    values.push_back(catalogue().read(position, buffer).value);
    std::fill(buffer.begin(), buffer.end(), kTerminator);
    const ITEM_STATUS written = catalogue().write(position, values.back(), kWriteRequest, buffer);
    writeAnswers.push_back(written.status != STS_NOT_SET);
  }
  std::atomic<int> unanswered{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreadCount; ++thread) {
    threads.emplace_back([&, thread] {
      std::minstd_rand pick(static_cast<std::minstd_rand::result_type>(thread + 1));
      std::uniform_int_distribution<std::size_t> item(0, catalogue().size() - 1);
      std::vector<std::uint32_t> buffer(kBufferEntries);
      for (int call = 0; call < kCallsPerThread; ++call) {
        const std::size_t position = item(pick);
        std::fill(buffer.begin(), buffer.end(), kTerminator);
        const bool read = (pick() & 1) != 0;
        const ITEM_STATUS answer = read
                                       ? catalogue().read(position, buffer)
                                       : catalogue().write(position, values[position], kWriteRequest, buffer);
        if (answer.status == STS_NOT_SET && (read || writeAnswers[position])) ++unanswered;
        if (thread == 0 && call % kCallsBetweenClears == 0) {
          sim::board().log().clear();
          sim::board().debug().clear();
        }
      }
    });
  }
  for (std::thread &thread : threads) thread.join();

  EXPECT_EQ(unanswered.load(), 0) << "no call timed out waiting for another";
  EXPECT_EQ(sim::board().firmware().errors().entries(), std::vector<std::string>{});
  EXPECT_TRUE(sim::board().leaks().empty()) << sim::board().leaks();
}

// The host may call an item as soon as it is registered, while the
// constructors of later items still talk to the firmware and the processor.
TEST_F(ConcurrentHosts, ItemsCalledWhileTheLibraryLoadsShareTheFirmwareWithTheConstructors) {
  std::atomic<bool> loaded{false};
  std::atomic<int> unanswered{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kLoadTimeThreads; ++thread) {
    threads.emplace_back([&] {
      while (!loaded) {
        for (std::size_t position = 0; position < catalogue().size(); ++position) {
          try {
            std::vector<std::uint32_t> buffer(kBufferEntries, kTerminator);
            if (catalogue().read(position, buffer).status == STS_NOT_SET) ++unanswered;
          } catch (const host::ItemNotFound &) {
            break;  // the catalogue was emptied for the unload
          }
        }
        std::this_thread::yield();
      }
    });
  }
  Reload();
  loaded = true;
  for (std::thread &thread : threads) thread.join();

  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_EQ(sim::board().firmware().errors().entries(), std::vector<std::string>{});
}

}  // namespace
