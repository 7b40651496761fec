// The cost of loading the item library on the virtual board, of one read
// callback of a constant item next to a plain virtual call, of a sensor
// reading, and of an overclocking mailbox transaction.
#include <benchmark/benchmark.h>

#include <optional>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board.h"

namespace {

constexpr std::size_t kReadsBetweenLogClears = 4096;
// "CPU Fan", the reading: the fan control setting of group 0x04 shares its name.
constexpr ITEM_ID kCpuFanReading = 0x06040013;

void LoadAndUnloadTheLibrary(benchmark::State &state) {
  sim::reset_board();
  for (auto _ : state) {
    host::ItemLibrary library(TAVRIN32_PATH);
    benchmark::DoNotOptimize(host::Catalogue::instance().size());
    state.PauseTiming();
    sim::board().debug().clear();
    state.ResumeTiming();
  }
}
BENCHMARK(LoadAndUnloadTheLibrary)->Unit(benchmark::kMicrosecond);

void ReadCallbackOfAConstantItem(benchmark::State &state) {
  sim::reset_board();
  host::ItemLibrary library(TAVRIN32_PATH);
  host::Catalogue &catalogue = host::Catalogue::instance();
  const ITEM_ACCESS_FN read = catalogue.callbacks(catalogue.position_of("Item flag")).read;
  ITEM_STATUS record{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(&record));
  }
}
BENCHMARK(ReadCallbackOfAConstantItem);

// Calls the read callback once per iteration. The board logs every access;
// its log is cleared now and then, outside the timing, so that it does not
// grow without end.
void ReadRepeatedly(benchmark::State &state, ITEM_ACCESS_FN read) {
  ITEM_STATUS record{};
  std::size_t sinceCleared = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(&record));
    if (++sinceCleared == kReadsBetweenLogClears) {
      state.PauseTiming();
      sim::board().log().clear();
      sinceCleared = 0;
      state.ResumeTiming();
    }
  }
}

// A fan reading: the global lock, two window bytes, the conversion, the release.
void ReadCallbackOfASensor(benchmark::State &state) {
  sim::reset_board();
  host::ItemLibrary library(TAVRIN32_PATH);
  host::Catalogue &catalogue = host::Catalogue::instance();
  const ITEM_ACCESS_FN read = catalogue.callbacks(catalogue.position_of(kCpuFanReading)).read;
  ReadRepeatedly(state, read);
}
BENCHMARK(ReadCallbackOfASensor);

// "AVX Offset" reads its word with one mailbox transaction: a busy poll, the
// command, a poll, two read-backs 10 ms apart. The board's clock counts the
// waits (each 1 ms wait reads the tick count twice); CPU time is measured as
// usual.
void ReadCallbackOfAMailboxItem(benchmark::State &state) {
  sim::reset_board();
  host::ItemLibrary library(TAVRIN32_PATH);
  host::Catalogue &catalogue = host::Catalogue::instance();
  const ITEM_ACCESS_FN read = catalogue.callbacks(catalogue.position_of("AVX Offset")).read;
  const std::uint64_t start = sim::board().clock().now();
  ReadRepeatedly(state, read);
  state.counters["board_ms"] = benchmark::Counter(static_cast<double>(sim::board().clock().now() - start),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(ReadCallbackOfAMailboxItem);

// The same shape of work without the library: one call through a vtable.
struct Constant {
  virtual ~Constant() = default;
  virtual void Get(ITEM_STATUS *record) const = 0;
};

struct FixedConstant : Constant {
  void Get(ITEM_STATUS *record) const override {
    record->value = 64;
    record->status = STS_SUCCESS;
  }
};

void PlainVirtualCall(benchmark::State &state) {
  const FixedConstant fixed;
  const Constant *constant = &fixed;
  benchmark::DoNotOptimize(constant);
  ITEM_STATUS record{};
  for (auto _ : state) {
    constant->Get(&record);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(PlainVirtualCall);

}  // namespace

BENCHMARK_MAIN();
