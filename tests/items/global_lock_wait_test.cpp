// While one host thread waits for the ACPI global lock that the firmware
// holds, items that do not need that lock answer on other threads without
// waiting: the waiting thread is held in the middle of its wait, at one of
// its 1 ms sleeps, until the others are done, and none of them may sleep.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tests/items/loaded_library.h"

namespace {

constexpr ITEM_ID kCpuTemperature = 0x06030012;
constexpr std::uint64_t kLockTries = 3000;

struct AnsweringItem {
  const char *what;
  ITEM_ID id;
  std::uint32_t bufferEntries;  // compound items exchange their table in a buffer
};

const AnsweringItem kAnsweringItems[] = {
    {"a constant", 0x00060001, 0},                      // Item flag
    {"a cached setting", 0x10080003, 0},                // Fast Boot
    {"a cached setting of group 0x0B", 0x0B070060, 0},  // SpeedStep
    {"an overclocking mailbox read", 0x03060F0A, 0},    // AVX Offset
    {"a ratio item", 0x030600FD, 0},                    // CPU Cache Ratio
    {"an adaptive voltage table", 0x030D0012, 16},      // CPU Core Voltage(Adaptive)
    {"the graphics frequency", 0x03010060, 0},          // CPU Graphics Frequency
};

// Holds the first thread that sleeps until released; a sleep of any other
// thread while it is held is counted, and releases it so that nothing hangs.
class SleepGate {
 public:
  void on_sleep() {
    std::unique_lock lock(mutex_);
    if (!held_) {
      held_ = std::this_thread::get_id();
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    } else if (*held_ != std::this_thread::get_id() && !released_) {
      ++other_sleeps_;
      released_ = true;
      changed_.notify_all();
    }
  }
  void wait_until_held() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_.has_value(); });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int other_sleeps() {
    std::lock_guard lock(mutex_);
    return other_sleeps_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::thread::id> held_;
  bool released_ = false;
  int other_sleeps_ = 0;
};

using GlobalLockWait = LoadedLibrary;

TEST_F(GlobalLockWait, ItemsThatNeedNoGlobalLockAnswerWhileASensorReadWaitsForIt) {
  std::vector<ITEM_STATUS> before;
  for (const AnsweringItem &item : kAnsweringItems) {
    std::vector<std::uint32_t> buffer(item.bufferEntries);
    before.push_back(catalogue().read(catalogue().position_of(item.id), buffer));
  }
  ASSERT_TRUE(sim::board().firmware().global_lock().take(std::nullopt));
  SleepGate gate;
  sim::board().observe_sleeps([&gate](std::uint32_t) { gate.on_sleep(); });
  const std::uint64_t start = sim::board().clock().now();

  ITEM_STATUS waited{};
  std::thread waiter([&] { waited = catalogue().read(catalogue().position_of(kCpuTemperature)); });
  gate.wait_until_held();
  for (std::size_t index = 0; index < std::size(kAnsweringItems); ++index) {
    const AnsweringItem &item = kAnsweringItems[index];
    std::vector<std::uint32_t> buffer(item.bufferEntries);
    const ITEM_STATUS answer = catalogue().read(catalogue().position_of(item.id), buffer);
    EXPECT_EQ(answer.status, before[index].status) << item.what;
    EXPECT_EQ(answer.value, before[index].value) << item.what;
  }
  EXPECT_EQ(gate.other_sleeps(), 0) << "an item waited behind the global lock's wait";
  gate.release();
  waiter.join();
  sim::board().observe_sleeps(nullptr);

  EXPECT_EQ(waited.status, STS_NOT_SET) << "the firmware kept its lock";
  EXPECT_GE(sim::board().clock().now() - start, kLockTries) << "the sensor read waited its whole limit";
}

}  // namespace
