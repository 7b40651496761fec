// The cost of TavrinFlash64's passes on the virtual board, side by side with
// the plain memory work they cannot do without: a validation pass against a
// copy of 16 MB, and an update over an identical image against a compare of
// 16 MB plus the 100 block writes every update makes (region 6 and the
// record store). Printed as ratios; run by hand.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "sim/board.h"
#include "tools/flash/capsule_image.h"

namespace {

constexpr int kRounds = 7;
constexpr std::size_t kFlashSize = 0x1000000;
constexpr std::size_t kBlockSize = 0x1000;
constexpr int kMandatedBlocks = 100;
constexpr std::uint32_t kClassOneCaller = 0x0100;

using ImageFn = std::uint32_t (*)(void *capsule, std::uint64_t callback, std::uint32_t flags);

// The median time of a round, in microseconds; the board's log is cleared
// between rounds, outside the time.
double median_microseconds(const std::function<void()> &round) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    sim::board().log().clear();
    const auto start = std::chrono::steady_clock::now();
    round();
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::ranges::sort(times);
  return times[kRounds / 2];
}

void report(const char *pass, double library, const char *baseline, double plain) {
  std::printf("%-28s %10.0f us   %-34s %10.0f us   ratio %5.1f\n", pass, library, baseline, plain,
              library / plain);
}

}  // namespace

int main() {
  sim::reset_board();
  void *library = dlopen(TAVRIN_FLASH64_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto check = reinterpret_cast<ImageFn>(dlsym(library, "KAFU_check_bios_image"));
  auto update = reinterpret_cast<ImageFn>(dlsym(library, "KAFU_update_bios_firmware"));
  *static_cast<std::uint32_t *>(dlsym(library, "KAFU_caller_id")) = kClassOneCaller;

  const auto flash = sim::board().devices().flash().bytes();
  std::vector<std::uint8_t> capsule = tavrin_flash::make_capsule(flash);
  if (check(capsule.data(), 0, 0) != 0 || update(capsule.data(), 0, 0) != 0) {
    std::fprintf(stderr, "the first check and update failed\n");
    return 1;
  }

  std::vector<std::uint8_t> copy(kFlashSize);
  const std::vector<std::uint8_t> same(flash.begin(), flash.end());
  std::vector<std::uint8_t> blocks(kMandatedBlocks * kBlockSize);
  volatile int sink = 0;
  const double memcpy_time = median_microseconds([&] { std::memcpy(copy.data(), flash.data(), kFlashSize); });
  const double validation_time = median_microseconds([&] { check(capsule.data(), 0, 0); });
  const double compare_time = median_microseconds([&] {
    sink = std::memcmp(same.data(), flash.data(), kFlashSize);
    for (int block = 0; block < kMandatedBlocks; ++block) {
      std::memcpy(blocks.data() + block * kBlockSize, same.data() + block * kBlockSize, kBlockSize);
    }
  });
  const double update_time = median_microseconds([&] { update(capsule.data(), 0, 0); });

  report("validation pass", validation_time, "memcpy of 16 MB", memcpy_time);
  report("update over identical image", update_time, "memcmp of 16 MB + 100 block copies", compare_time);
  dlclose(library);
  return sink == 2 ? 1 : 0;
}
