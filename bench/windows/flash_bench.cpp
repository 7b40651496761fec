// TavrinFlash64.dll's passes under a Windows loader on the virtual board,
// each beside its baseline in the same run, as the Linux benchmark
// (bench/flash/flash_bench.cpp) measures libTavrinFlash64.so:
// - a validation pass's own work (less its time in the board) against a
//   16 MB memcpy of this program's C runtime, and whole against a staged
//   copy of the capsule;
// - an update over an identical image, whole and its own work, against a
//   memcmp of the regions the library compares plus the update's erases and
//   programs on the board.
//
//   flash_bench_windows --repetitions=N --out=FILE
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/flash/baseline_work.h"
#include "bench/flash/board_time.h"
#include "bench/windows/board_time_windows.h"
#include "bench/windows/repetitions.h"
#include "flash/flash_access.h"
#include "sim/board/board.h"
#include "sim/devices/flash/flash_device.h"
#include "tools/flash/capsule_image.h"

namespace {

using Clock = std::chrono::steady_clock;
using ImageFn = std::uint32_t (*)(void *capsule, std::uint64_t callback, std::uint32_t flags);

template <typename Function>
Function export_of(HMODULE module, const char *name) {
  return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The board, the DLL loaded on it with its driver calls timed, and a
// capsule of the board's own image that has been checked and flashed once.
class FlashSetup {
 public:
  FlashSetup() : board_(sim::reset_board()), module_(LoadLibraryA(TAVRIN_FLASH64_NAME)) {
    if (module_ == nullptr || !flash_bench::time_board_calls_of(module_)) return;
    check_ = export_of<ImageFn>(module_, "KAFU_check_bios_image");
    update_ = export_of<ImageFn>(module_, "KAFU_update_bios_firmware");
    *reinterpret_cast<std::uint32_t *>(GetProcAddress(module_, "KAFU_caller_id")) =
        flash_bench::kClassOneCaller;
    const std::span<std::uint8_t> flash = board_.devices().flash().bytes();
    capsule_ = tavrin_flash::make_capsule(flash);
    ready_ = check() == 0 && update() == 0;
  }

  bool ready() const { return ready_; }
  std::uint32_t check() { return check_(capsule_.data(), 0, 0); }
  std::uint32_t update() { return update_(capsule_.data(), 0, 0); }
  sim::Board &board() const { return board_; }
  const std::vector<std::uint8_t> &capsule() const { return capsule_; }
  const std::uint8_t *image() const { return capsule_.data() + tavrin_flash::kCapsuleHeaderSize; }

 private:
  sim::Board &board_;
  HMODULE module_;
  ImageFn check_{};
  ImageFn update_{};
  std::vector<std::uint8_t> capsule_;
  bool ready_ = false;
};

}  // namespace

int main(int argc, char **argv) {
  windows_bench::RunOptions options;
  if (!windows_bench::parse_run_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s --repetitions=N --out=FILE\n", argv[0]);
    return 2;
  }
  FlashSetup setup;
  if (!setup.ready()) {
    std::fprintf(stderr, "%s: the DLL did not load, bind or pass its first check and update\n",
                 TAVRIN_FLASH64_NAME);
    return 1;
  }
  const std::vector<flash_bench::BlockRange> ranges = flash_bench::update_block_ranges();
  setup.board().log().clear();
  setup.update();
  if (!flash_bench::log_shows_erases_and_programs(setup.board(), ranges)) {
    std::fprintf(stderr, "the update's erases and programs are not the baseline's\n");
    return 1;
  }
  const flash_bench::PageBuffer copy(flash::kFlashSize);
  const flash_bench::PageBuffer staging(flash_bench::kStagingChunkSize);
  const flash_bench::PageBuffer store(setup.capsule().size());
  const auto own_work = [&](std::uint32_t (FlashSetup::*pass)()) {
    const double seconds = flash_bench::own_work_seconds([&] { (setup.*pass)(); });
    setup.board().log().clear();
    return seconds;
  };
  const std::vector<windows_bench::Measure> measures = {
      {"Memcpy16MiB",
       [&] {
         const Clock::time_point start = Clock::now();
         std::memcpy(copy.data(), setup.image(), flash::kFlashSize);
         return seconds_since(start);
       }},
      {"ValidationPassOwnWork/manual_time", [&] { return own_work(&FlashSetup::check); }},
      {"UpdateOverIdenticalImageOwnWork/manual_time", [&] { return own_work(&FlashSetup::update); }},
      {"StagedCopy",
       [&] {
         const Clock::time_point start = Clock::now();
         flash_bench::staged_copy(setup.capsule(), staging.data(), store.data());
         return seconds_since(start);
       }},
      {"ValidationPass",
       [&] {
         const Clock::time_point start = Clock::now();
         setup.check();
         const double pass = seconds_since(start);
         setup.board().log().clear();
         return pass;
       }},
      {"UpdateOverIdenticalImage",
       [&] {
         const Clock::time_point start = Clock::now();
         setup.update();
         const double pass = seconds_since(start);
         setup.board().log().clear();
         return pass;
       }},
      {"CompareAndProgramBaseline",
       [&] {
         const Clock::time_point start = Clock::now();
         flash_bench::compare_and_program(setup.image(), setup.board().devices().flash(), ranges);
         return seconds_since(start);
       }},
  };
  return windows_bench::run_measures(measures, options.repetitions, options.out) ? 0 : 1;
}
