// TavrinFlash64's passes on the virtual board, each beside the plain memory
// work it cannot do without, in the same run:
// - a validation pass, its own work (the pass less its time in the board)
//   against a 16 MB memcpy, and whole against a staged copy of the capsule
//   (64 KB chunks into a staging buffer, then into a 16 MB store), which is
//   how the capsule reaches the firmware;
// - an update over an identical image against a memcmp of the regions the
//   library compares, from its region table, plus the erases and block
//   programs that the update makes, made on the board's flash directly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/flash/board_time.h"
#include "flash/flash_access.h"
#include "flash/flash_regions.h"
#include "sim/board/board.h"
#include "tests/flash_library.h"
#include "tools/flash/capsule_image.h"

namespace {

constexpr std::uint32_t kClassOneCaller = 0x0100;
constexpr std::size_t kStagingChunkSize = 0x10000;
constexpr std::uint8_t kSmiEraseBlock = 0x22;
constexpr std::uint8_t kSmiWriteBlock = 0x23;

// A range of the flash that the update erases, and programs too if asked.
struct BlockRange {
  std::uint32_t offset;
  std::uint32_t size;
  bool programmed;
};

// The erases and programs of an update over an identical image, from the
// library's region table: the early erase, the regions it never compares,
// and the record store.
std::vector<BlockRange> update_block_ranges() {
  std::vector<BlockRange> ranges;
  for (const flash::RegionPart &part : flash::kEarlyErase) ranges.push_back({part.offset, part.size, false});
  for (const flash::FlashRegion &region : flash::kFlashRegions) {
    if (region.compared_length != 0) continue;
    for (unsigned part = 0; part < region.part_count; ++part) {
      ranges.push_back({region.parts[part].offset, region.parts[part].size, true});
    }
  }
  ranges.push_back({flash::kRecordStoreOffset, flash::kRecordStoreSize, true});
  return ranges;
}

std::size_t blocks_in(const std::vector<BlockRange> &ranges, bool programmed_only) {
  std::size_t blocks = 0;
  for (const BlockRange &range : ranges) {
    if (range.programmed || !programmed_only) blocks += range.size / flash::kFlashBlockSize;
  }
  return blocks;
}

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

// Page-aligned memory, as the firmware's shared buffers and its capsule
// store are: the alignment of a copy's ends changes its speed.
class PageBuffer {
 public:
  explicit PageBuffer(std::size_t size)
      : bytes_(static_cast<std::uint8_t *>(::operator new(size, kPageAlignment))) {
    std::memset(bytes_, 0, size);
  }
  ~PageBuffer() { ::operator delete(bytes_, kPageAlignment); }
  PageBuffer(const PageBuffer &) = delete;
  PageBuffer &operator=(const PageBuffer &) = delete;

  std::uint8_t *data() const { return bytes_; }

 private:
  static constexpr std::align_val_t kPageAlignment{0x1000};
  std::uint8_t *bytes_;
};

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
  const PageBuffer staging(kStagingChunkSize);
  const PageBuffer store(capsule.size());
  for (auto _ : state) {
    for (std::size_t offset = 0; offset < capsule.size(); offset += kStagingChunkSize) {
      const std::size_t length = std::min(kStagingChunkSize, capsule.size() - offset);
      std::memcpy(staging.data(), capsule.data() + offset, length);
      benchmark::ClobberMemory();
      std::memcpy(store.data() + offset, staging.data(), length);
    }
    benchmark::DoNotOptimize(store.data());
    benchmark::ClobberMemory();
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
void ValidationPassOwnWork(benchmark::State &state) {
  using Clock = std::chrono::steady_clock;
  flash_bench::count_board_time(true);
  for (auto _ : state) {
    const std::chrono::nanoseconds board_before = flash_bench::board_time();
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(setup().check());
    const Clock::duration pass = Clock::now() - start;
    const std::chrono::duration<double> own = pass - (flash_bench::board_time() - board_before);
    state.SetIterationTime(own.count());
    setup().board().log().clear();
  }
  flash_bench::count_board_time(false);
}
BENCHMARK(ValidationPassOwnWork)->UseManualTime()->Unit(benchmark::kMicrosecond);

void UpdateOverIdenticalImage(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(setup().update());
    clear_log(state);
  }
}
BENCHMARK(UpdateOverIdenticalImage)->Unit(benchmark::kMicrosecond);

// Whether an update makes the erases and programs that the baseline makes.
bool update_makes(const std::vector<BlockRange> &ranges) {
  sim::Board &board = setup().board();
  board.log().clear();
  setup().update();
  std::size_t erases = 0;
  std::size_t writes = 0;
  for (const sim::SmiWrite &smi : board.log().of<sim::SmiWrite>()) {
    erases += smi.value == kSmiEraseBlock ? 1 : 0;
    writes += smi.value == kSmiWriteBlock ? 1 : 0;
  }
  board.log().clear();
  return erases == blocks_in(ranges, false) && writes == blocks_in(ranges, true);
}

void CompareAndProgramBaseline(benchmark::State &state) {
  const std::vector<BlockRange> ranges = update_block_ranges();
  if (!update_makes(ranges)) {
    state.SkipWithError("the update's erases and programs are not the baseline's");
    return;
  }
  const std::uint8_t *image = setup().image();
  sim::FlashDevice &flash = setup().board().devices().flash();
  std::size_t compared = 0;
  for (const flash::FlashRegion &region : flash::kFlashRegions) compared += region.compared_length;
  for (auto _ : state) {
    const std::uint8_t *running = flash.bytes().data();
    for (const flash::FlashRegion &region : flash::kFlashRegions) {
      const std::uint32_t offset = region.parts[0].offset;
      benchmark::DoNotOptimize(std::memcmp(image + offset, running + offset, region.compared_length));
    }
    for (const BlockRange &range : ranges) {
      for (std::uint32_t block = range.offset; block < range.offset + range.size;
           block += flash::kFlashBlockSize) {
        flash.erase(block, flash::kFlashBlockSize);
        if (range.programmed) flash.program(block, {image + block, flash::kFlashBlockSize});
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["compared_MiB"] = static_cast<double>(compared) / (1 << 20);
  state.counters["blocks"] = static_cast<double>(blocks_in(ranges, true));
}
BENCHMARK(CompareAndProgramBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
