// Many threads using the catalogue at once, as a host's threads do; run under
// ThreadSanitizer this shows any unguarded catalogue state.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fake_items.h"
#include "host/catalogue.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 200;

TEST(CatalogueThreadsTest, ConcurrentReadsAndWritesAllReachTheirItems) {
  fake::register_items();
  host::Catalogue &catalogue = host::Catalogue::instance();
  // Each thread counts in its own element, so the counters need no lock and bring no data race of
  // their own into the run.
  std::vector<int> wrong_answers(kThreads);

  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&catalogue, &wrong_answers, thread] {
      for (int round = 0; round < kRounds; ++round) {
        if (catalogue.read(catalogue.position_of("Item flag")).value != fake::kItemFlagValue) {
          ++wrong_answers[thread];
        }
        // Every thread writes its own number, so the stored value depends on timing and is not
        // checked. Only the status is.
        if (catalogue.write(catalogue.position_of(ITEM_ID{0x03080002}), thread, ITEM_REQ_APPLY).status !=
            STS_SUCCESS) {
          ++wrong_answers[thread];
        }
        if (catalogue.describe(fake::kNameless).id != fake::kDescriptors[fake::kNameless].id) {
          ++wrong_answers[thread];
        }
      }
    });
  }
  // All threads must have ended before their counters are read.
  for (auto &thread : threads) thread.join();

  EXPECT_EQ(wrong_answers, std::vector<int>(kThreads));
  // Eight threads with 200 rounds each make 1600 writes. The fake counts them atomically, so a
  // lower number means that a write never reached the item.
  EXPECT_EQ(fake::core_mode.writes, kThreads * kRounds);
  catalogue.clear();
}

}  // namespace
