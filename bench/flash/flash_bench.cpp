// TavrinFlash64's passes on the virtual board, each beside the plain memory
// work it cannot do without, in the same run:
// - a validation pass, its own work (the pass less its time in the board)
//   against a 16 MB memcpy, and whole against a staged copy of the capsule
//   (64 KB chunks into a staging buffer, then into a 16 MB store), which is
//   how the capsule reaches the firmware;
// - an update over an identical image, whole and its own work, against a
//   memcmp of the regions the library compares, from its region table, plus
//   the erases and block programs that the update makes, made on the
//   board's flash directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/flash/baseline_work.h"
#include "bench/flash/board_time.h"
#include "flash/flash_access.h"
#include "sim/board/board.h"
#include "tests/flash_library.h"
#include "tools/flash/capsule_image.h"

namespace {

using flash_bench::BlockRange;
using flash_bench::kClassOneCaller;
using flash_bench::PageBuffer;

// The board, the library loaded on it, and a capsule of the board's own
// image that has been checked and flashed once.
class FlashSetup {
 public:
  FlashSetup() : board_(sim::reset_board()), library_(TAVRIN_FLASH64_PATH) {
    library_.caller_id() = kClassOneCaller;
    const std::span<std::uint8_t> flash = board_.devices().flash().bytes();
    capsule_ = tavrin_flash::make_capsule(flash);
    if (check() != 0 || update() != 0) throw std::runtime_error("the first check and update failed");
  }

  std::uint32_t check() { return library_.check(capsule_.data(), 0, 0); }
  std::uint32_t update() { return library_.update(capsule_.data(), 0, 0); }
  sim::Board &board() const { return board_; }
  const std::vector<std::uint8_t> &capsule() const { return capsule_; }
  const std::uint8_t *image() const { return capsule_.data() + tavrin_flash::kCapsuleHeaderSize; }

 private:
  sim::Board &board_;
  flash_test::FlashLibrary library_;
  std::vector<std::uint8_t> capsule_;
};

FlashSetup &setup() {
  static FlashSetup flash_setup;
  return flash_setup;
}

// Clears the board's log between passes, outside the timing.
void clear_log(benchmark::State &state) {
  state.PauseTiming();
  setup().board().log().clear();
  state.ResumeTiming();
}

void Memcpy16MiB(benchmark::State &state) {
  const std::uint8_t *image = setup().image();
  const PageBuffer copy(flash::kFlashSize);
  for (auto _ : state) {
    std::memcpy(copy.data(), image, flash::kFlashSize);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memcpy16MiB)->Unit(benchmark::kMicrosecond);

void StagedCopy(benchmark::State &state) {
  const std::vector<std::uint8_t> &capsule = setup().capsule();
  const PageBuffer staging(flash_bench::kStagingChunkSize);
  const PageBuffer store(capsule.size());
  for (auto _ : state) {
    flash_bench::staged_copy(capsule, staging.data(), store.data());
    benchmark::DoNotOptimize(store.data());
  }
}
BENCHMARK(StagedCopy)->Unit(benchmark::kMicrosecond);

void ValidationPass(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(setup().check());
    clear_log(state);
  }
}
BENCHMARK(ValidationPass)->Unit(benchmark::kMicrosecond);

// Each pass timed by hand, less the time it spent in the board's functions.
void own_work_of(benchmark::State &state, std::uint32_t (FlashSetup::*pass)()) {
  for (auto _ : state) {
    state.SetIterationTime(
        flash_bench::own_work_seconds([pass] { benchmark::DoNotOptimize((setup().*pass)()); }));
    setup().board().log().clear();
  }
}

void ValidationPassOwnWork(benchmark::State &state) { own_work_of(state, &FlashSetup::check); }
BENCHMARK(ValidationPassOwnWork)->UseManualTime()->Unit(benchmark::kMicrosecond);

void UpdateOverIdenticalImage(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(setup().update());
    clear_log(state);
  }
}
BENCHMARK(UpdateOverIdenticalImage)->Unit(benchmark::kMicrosecond);

void UpdateOverIdenticalImageOwnWork(benchmark::State &state) { own_work_of(state, &FlashSetup::update); }
BENCHMARK(UpdateOverIdenticalImageOwnWork)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Whether an update makes the erases and programs that the baseline makes.
bool update_makes(const std::vector<BlockRange> &ranges) {
  sim::Board &board = setup().board();
  board.log().clear();
  setup().update();
  const bool same = flash_bench::log_shows_erases_and_programs(board, ranges);
  board.log().clear();
  return same;
}

void CompareAndProgramBaseline(benchmark::State &state) {
  const std::vector<BlockRange> ranges = flash_bench::update_block_ranges();
  if (!update_makes(ranges)) {
    state.SkipWithError("the update's erases and programs are not the baseline's");
    return;
  }
  const std::uint8_t *image = setup().image();
  sim::FlashDevice &flash = setup().board().devices().flash();
  for (auto _ : state) {
    flash_bench::compare_and_program(image, flash, ranges);
    benchmark::ClobberMemory();
  }
  state.counters["compared_MiB"] = static_cast<double>(flash_bench::compared_bytes()) / (1 << 20);
  state.counters["blocks"] = static_cast<double>(flash_bench::blocks_in(ranges, true));
}
BENCHMARK(CompareAndProgramBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
