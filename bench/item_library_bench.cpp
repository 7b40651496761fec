// The item library on the virtual board, each measure beside the baseline
// it is held against in the same run:
// - a constant item's and a cached stored setting's read callback, against
//   an indirect call into an entry point of another shared library that
//   makes one virtual call;
// - a sensor's read callback, against the same port accesses and mappings
//   made on the board through the driver functions, without the library;
// - loading the whole catalogue, and a mailbox item's read, with the
//   board-clock time of their waits.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include "bench/item_reads.h"
#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"

namespace {

using item_bench::kCpuFanReading;
using item_bench::kReadsBetweenLogClears;
using item_bench::kStoredSetting;
using item_bench::read_callback;

// Calls the entry point once per iteration, through a pointer the compiler
// cannot see through. The board logs every access a read makes; its log is
// cleared now and then, outside the timing, so that it does not grow
// without end.
void call_repeatedly(benchmark::State &state, ITEM_ACCESS_FN read) {
  benchmark::DoNotOptimize(read);
  ITEM_STATUS record{};
  std::size_t since_cleared = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(&record));
    benchmark::ClobberMemory();
    if (++since_cleared == kReadsBetweenLogClears) {
      state.PauseTiming();
      sim::board().log().clear();
      since_cleared = 0;
      state.ResumeTiming();
    }
  }
}

// The library, loaded on a fresh board for one benchmark.
struct LoadedLibrary {
  LoadedLibrary() : board(sim::reset_board()), library(TAVRIN32_PATH) {}
  host::Catalogue &catalogue() const { return host::Catalogue::instance(); }

  sim::Board &board;
  host::ItemLibrary library;
};

// The baseline's entry point, found as the host finds an item library's.
void VirtualCallBaseline(benchmark::State &state) {
  void *library = dlopen(VIRTUAL_CALL_PATH, RTLD_NOW | RTLD_LOCAL);
  void *entry_point = library != nullptr ? dlsym(library, "VirtualCallRead") : nullptr;
  if (entry_point == nullptr) {
    state.SkipWithError(dlerror());
    return;
  }
  call_repeatedly(state, reinterpret_cast<ITEM_ACCESS_FN>(entry_point));
  dlclose(library);
}
BENCHMARK(VirtualCallBaseline);

void ConstantItemRead(benchmark::State &state) {
  const LoadedLibrary loaded;
  call_repeatedly(
      state, read_callback(loaded.catalogue(), loaded.catalogue().position_of(item_bench::kConstantItem)));
}
BENCHMARK(ConstantItemRead);

// After its first read a stored setting answers from its cache, without a
// firmware request.
void CachedSettingRead(benchmark::State &state) {
  const LoadedLibrary loaded;
  const ITEM_ACCESS_FN read =
      read_callback(loaded.catalogue(), loaded.catalogue().position_of(kStoredSetting));
  if (!item_bench::reads_from_cache(loaded.board, read)) {
    state.SkipWithError("the stored setting asked the firmware again");
    return;
  }
  call_repeatedly(state, read);
}
BENCHMARK(CachedSettingRead);

// A fan reading: the global lock, two sensor-window bytes, the conversion,
// the release.
void SensorRead(benchmark::State &state) {
  const LoadedLibrary loaded;
  call_repeatedly(state, read_callback(loaded.catalogue(), loaded.catalogue().position_of(kCpuFanReading)));
}
BENCHMARK(SensorRead);

// "AVX Offset" reads its word with one overclocking mailbox transaction: a
// busy poll, the command, a poll, two read-backs 10 ms apart. The board's
// clock counts the waits. A figure of its own, outside the table.
void MailboxItemRead(benchmark::State &state) {
  const LoadedLibrary loaded;
  const std::uint64_t start = loaded.board.clock().now();
  call_repeatedly(state, read_callback(loaded.catalogue(), loaded.catalogue().position_of("AVX Offset")));
  state.counters["board_ms"] = benchmark::Counter(static_cast<double>(loaded.board.clock().now() - start),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(MailboxItemRead);

void SensorBoardAccesses(benchmark::State &state) {
  const LoadedLibrary loaded;
  const std::vector<item_bench::BoardAccess> accesses = item_bench::accesses_of_a_read(
      loaded.board, read_callback(loaded.catalogue(), loaded.catalogue().position_of(kCpuFanReading)));
  std::size_t since_cleared = 0;
  for (auto _ : state) {
    item_bench::replay(accesses);
    if (++since_cleared == kReadsBetweenLogClears) {
      state.PauseTiming();
      loaded.board.log().clear();
      since_cleared = 0;
      state.ResumeTiming();
    }
  }
  state.counters["accesses"] = static_cast<double>(accesses.size());
}
BENCHMARK(SensorBoardAccesses);

// The sensor read's own work: its reads less their board accesses
// replayed, batch beside batch (item_bench::own_work_per_read), a figure
// that a difference of the two medians above would bury in their spread.
void SensorReadOwnWork(benchmark::State &state) {
  const LoadedLibrary loaded;
  const ITEM_ACCESS_FN read =
      read_callback(loaded.catalogue(), loaded.catalogue().position_of(kCpuFanReading));
  const std::vector<item_bench::BoardAccess> accesses = item_bench::accesses_of_a_read(loaded.board, read);
  for (auto _ : state) state.SetIterationTime(item_bench::own_work_per_read(loaded.board, read, accesses));
}
BENCHMARK(SensorReadOwnWork)->UseManualTime()->Iterations(item_bench::kOwnWorkPairs);

// dlopen runs the whole catalogue build (the stored settings read at load,
// group 0x03's MSR reads and mailbox transactions, the regulator's SMBus
// transfers), then dlclose. The board's clock counts the waits.
void LibraryLoad(benchmark::State &state) {
  sim::Board &board = sim::reset_board();
  std::uint64_t board_ms = 0;
  for (auto _ : state) {
    const std::uint64_t start = board.clock().now();
    {
      const host::ItemLibrary library(TAVRIN32_PATH);
      benchmark::DoNotOptimize(host::Catalogue::instance().size());
    }
    board_ms += board.clock().now() - start;
    state.PauseTiming();
    board.log().clear();
    board.debug().clear();
    state.ResumeTiming();
  }
  state.counters["board_ms"] =
      benchmark::Counter(static_cast<double>(board_ms), benchmark::Counter::kAvgIterations);
}
BENCHMARK(LibraryLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
