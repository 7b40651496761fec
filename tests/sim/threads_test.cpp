// Many threads on one board at once, as a host calls item callbacks.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>

#include "board_test.h"
#include "contract/driver.h"
#include "contract/os_services.h"

namespace sim_test {
namespace {

using ::testing::IsEmpty;

// Runs several threads through the same mix of driver and service calls on one board, then
// compares the totals with the number of calls made. Each worker notes its mismatches in its own
// list, and the main thread checks the lists after joining. A mismatch in a thread's private MSR
// or a total that is too low means calls got in each other's way.
constexpr int kThreads = 8;
constexpr int kRounds = 200;

// Counts reads; the board's lock is all that guards the count.
class CountingPort : public sim::PortDevice {
 public:
  std::uint32_t read(std::uint16_t, std::uint8_t) override { return ++reads; }
  void write(std::uint16_t, std::uint32_t, std::uint8_t) override {}
  std::uint32_t reads = 0;
};

// One thread's work: every kind of driver and service call, each checked.
std::vector<std::uint32_t> run_thread(int thread, std::vector<std::string> &failures) {
  std::vector<std::uint32_t> ticks;
  // Each thread has its own MSR and its own 0x100 bytes: thread 3 uses MSR 0x1003 and address
  // 0x10300. No other thread can therefore change what it reads back.
  const auto msr = static_cast<std::uint32_t>(0x1000 + thread);
  const XELT_PHYS own_bytes = 0x10000 + static_cast<XELT_PHYS>(thread) * 0x100;
  for (int round = 0; round < kRounds; ++round) {
    std::uint32_t value = 0;
    GetPortVal(0x2E, &value, 1);
    const std::uint32_t written[2] = {static_cast<std::uint32_t>(round), msr};
    Xelt_WriteMSR(msr, written);
    std::uint32_t read[2] = {};
    Xelt_ReadMSR(msr, read);
    if (read[0] != written[0] || read[1] != written[1])
      failures.push_back("MSR of thread " + std::to_string(thread));

    XELT_HANDLE mapping = nullptr;
    auto *bytes = static_cast<std::uint8_t *>(MapPhysToLin(own_bytes, 0x100, &mapping));
    // The modulo keeps the write inside the 0x100 bytes mapped above, whatever kRounds is set to.
    bytes[round % 0x100] = static_cast<std::uint8_t>(round);
    UnmapPhysicalMemory(mapping, bytes);

    XELT_HANDLE allocation = nullptr;
    if (AllocatePhysMemory(0x1000, &allocation) == 0) failures.push_back("allocation");
    FreePhysMemory(allocation);

    ticks.push_back(GetTickCount());
    OutputDebugStringA("round\r\n");
    Sleep(0);
  }
  return ticks;
}

TEST(BoardThreads, EightThreadsShareOneBoard) {
  sim::reset_board(sim::Scenario{.firmware = false});  // port 0x2E is the test's own
  auto port = std::make_shared<CountingPort>();
  sim::board().ports().attach(0x2E, 0x2F, port);

  // Both outer vectors get their full size before any thread starts, and each thread touches only
  // its own element, so they need no lock.
  std::vector<std::vector<std::uint32_t>> ticks(kThreads);
  std::vector<std::vector<std::string>> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop changes t while earlier threads are still
    // running.
    threads.emplace_back([&, t] { ticks[t] = run_thread(t, failures[t]); });
  }
  // The joins must come before the checks, which read the results and port->reads without a lock.
  for (std::thread &thread : threads) thread.join();

  for (const auto &thread_failures : failures) EXPECT_THAT(thread_failures, IsEmpty());
  std::set<std::uint32_t> distinct;
  for (const auto &thread_ticks : ticks) distinct.insert(thread_ticks.begin(), thread_ticks.end());
  constexpr std::size_t kCalls = kThreads * kRounds;
  EXPECT_EQ(distinct.size(), kCalls) << "every tick count read is its own";
  // 8 threads times 200 rounds is 1600 reads; a lost increment would leave the count lower.
  EXPECT_EQ(port->reads, kCalls);
  EXPECT_EQ(sim::board().log().of<sim::MemoryMap>().size(), kCalls);
  EXPECT_EQ(sim::board().debug().lines().size(), kCalls);
  EXPECT_TRUE(sim::board().leaks().empty());
  EXPECT_THAT(sim::board().log().of<sim::Fault>(), IsEmpty());
}

}  // namespace
}  // namespace sim_test
