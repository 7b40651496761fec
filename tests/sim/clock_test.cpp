// The board's clock behind Sleep and GetTickCount, and its timers.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "board_test.h"
#include "contract/driver.h"
#include "contract/os_services.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

using ClockTest = BoardTest;

// Sleeping for zero leaves the clock where it is but is still logged, so the log holds three calls
// while the clock moves by 10000 + 3000.
TEST_F(ClockTest, SleepMovesTheClockOnWithoutWaiting) {
  std::uint64_t start = board().clock().now();
  Sleep(10000);
  Sleep(3000);
  Sleep(0);
  EXPECT_EQ(board().clock().now(), start + 13000);
  EXPECT_THAT(board().log().of<sim::SleepCall>(),
              ElementsAre(sim::SleepCall{10000}, sim::SleepCall{3000}, sim::SleepCall{0}));
}

TEST_F(ClockTest, EachTickCountReadMovesTheClockOnOneMillisecond) {
  std::uint32_t first = GetTickCount();
  std::uint32_t second = GetTickCount();
  EXPECT_EQ(second, first + 1);
  // A read returns the current tick and then advances it: first is t, second is t + 1, and the
  // clock is left at t + 2. Asking the clock object itself does not advance it.
  EXPECT_EQ(board().clock().tick_count(), first + 2);
}

TEST_F(ClockTest, BusyWaitOnTheTickCountEnds) {
  std::uint32_t start = GetTickCount();
  // The loop ends because its own reads move the clock. After start = t the reads give t + 1, t +
  // 2 and so on; the one giving t + 3001 leaves the loop and the clock stands at t + 3002.
  while (GetTickCount() - start <= 3000) {
  }
  EXPECT_EQ(board().clock().tick_count() - start, 3002u);
}

// The start tick is two short of the wrap, so the third read must give 0 and not a value wider
// than 32 bits.
TEST(ClockStartTick, TickCountWrapsAt32Bits) {
  sim::reset_board(sim::Scenario{.start_tick = 0xFFFFFFFE});
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFEu);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  EXPECT_EQ(GetTickCount(), 0u);
}

TEST_F(ClockTest, TimerRunsWhenTheClockPassesItsTimeAndSeesThatTime) {
  std::uint64_t start = board().clock().now();
  std::vector<std::uint64_t> fired_at;
  // The callback sees its due time, start + 50, even though the sleep that triggers it runs from
  // start + 49 to start + 54. The clock must therefore stop at each due time on its way.
  board().clock().after(50, [&] { fired_at.push_back(board().clock().now()); });
  Sleep(49);
  EXPECT_TRUE(fired_at.empty());
  Sleep(5);
  EXPECT_THAT(fired_at, ElementsAre(start + 50));
  EXPECT_EQ(board().clock().now(), start + 54);
  Sleep(100);
  EXPECT_EQ(fired_at.size(), 1u) << "a timer runs once";
}

TEST_F(ClockTest, TimersRunEarliestFirstAndInScheduleOrderWhenDueTogether) {
  std::vector<std::string> order;
  // The returned callback keeps its own copy of the name, since the parameter is gone when the
  // timer runs; order is held by reference and outlives the sleep below.
  auto note = [&order](std::string name) { return [&order, name] { order.push_back(name); }; };
  board().clock().after(30, note("30"));
  board().clock().after(10, note("10 first"));
  // This timer adds another one from inside its callback. It falls due at 20 + 5 = 25, within the
  // same sleep, and must run before the one at 30.
  board().clock().after(20, [&] {
    order.push_back("20");
    board().clock().after(5, note("25, scheduled by the timer at 20"));
  });
  board().clock().after(10, note("10 second"));
  Sleep(100);
  EXPECT_THAT(order, ElementsAre("10 first", "10 second", "20", "25, scheduled by the timer at 20", "30"));
}

TEST_F(ClockTest, TickCountReadsRunTimers) {
  bool fired = false;
  // Each tick count read advances one millisecond, so the third read reaches the due time. Code
  // that polls the tick count without sleeping still lets timers run.
  board().clock().after(3, [&] { fired = true; });
  GetTickCount();
  GetTickCount();
  EXPECT_FALSE(fired);
  GetTickCount();
  EXPECT_TRUE(fired);
}

// Firmware holds a lock word in RAM and releases it 100 ms later; a library
// polling it with 1 ms sleeps sees it released.
TEST_F(ClockTest, TimerReleasesALockHeldInRam) {
  constexpr XELT_PHYS kLockWord = 0x9000;
  board().memory().ram_bytes(kLockWord, 1)[0] = 1;
  board().clock().after(100, [] { sim::board().memory().ram_bytes(kLockWord, 1)[0] = 0; });

  XELT_HANDLE handle = nullptr;
  // The pointer is volatile because a timer changes the byte behind the compiler's back; the loop
  // has to fetch it again on each pass.
  auto *lock = static_cast<volatile std::uint8_t *>(MapPhysToLin(kLockWord, 4, &handle));
  ASSERT_NE(lock, nullptr);
  int polls = 0;
  // The limit of 3000 polls keeps the test from hanging if the lock is never released. Mapping and
  // reading take no simulated time, so exactly 100 sleeps of 1 ms reach the timer.
  while (*lock != 0 && polls < 3000) {
    Sleep(1);
    ++polls;
  }
  UnmapPhysicalMemory(handle, const_cast<std::uint8_t *>(lock));
  EXPECT_EQ(polls, 100);
}

}  // namespace
}  // namespace sim_test
