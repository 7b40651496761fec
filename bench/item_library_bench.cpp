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
#include <variant>
#include <vector>

#include "contract/driver.h"
#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"

namespace {

constexpr std::size_t kReadsBetweenLogClears = 4096;
// "CPU Fan", the reading: the fan control setting of group 0x04 shares its name.
constexpr ITEM_ID kCpuFanReading = 0x06040013;
constexpr const char *kStoredSetting = "Fast Boot";

ITEM_ACCESS_FN read_callback(const host::Catalogue &catalogue, std::size_t position) {
  return catalogue.callbacks(position).read;
}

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
  call_repeatedly(state, read_callback(loaded.catalogue(), loaded.catalogue().position_of("Item flag")));
}
BENCHMARK(ConstantItemRead);

// After its first read a stored setting answers from its cache, without a
// firmware request.
void CachedSettingRead(benchmark::State &state) {
  const LoadedLibrary loaded;
  const ITEM_ACCESS_FN read =
      read_callback(loaded.catalogue(), loaded.catalogue().position_of(kStoredSetting));
  ITEM_STATUS record{};
  read(&record);
  loaded.board.log().clear();
  read(&record);
  if (!loaded.board.log().of<sim::SmiWrite>().empty() || !loaded.board.log().of<sim::PortWrite>().empty()) {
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

// One board access of a sensor read, replayed through the driver functions.
using BoardAccess = std::variant<sim::PortRead, sim::PortWrite, sim::MemoryMap>;

void replay(const sim::PortRead &access) {
  std::uint32_t value = 0;
  GetPortVal(access.port, &value, access.size);
  benchmark::DoNotOptimize(value);
}

void replay(const sim::PortWrite &access) { SetPortVal(access.port, access.value, access.size); }

void replay(const sim::MemoryMap &access) {
  XELT_HANDLE handle = nullptr;
  void *bytes = MapPhysToLin(static_cast<XELT_PHYS>(access.physical), access.length, &handle);
  benchmark::DoNotOptimize(bytes);
  UnmapPhysicalMemory(handle, bytes);
}

// The port accesses and mappings of one sensor read, in order, as the
// board logged them.
std::vector<BoardAccess> accesses_of_a_sensor_read(const LoadedLibrary &loaded) {
  const ITEM_ACCESS_FN read =
      read_callback(loaded.catalogue(), loaded.catalogue().position_of(kCpuFanReading));
  loaded.board.log().clear();
  ITEM_STATUS record{};
  read(&record);
  std::vector<BoardAccess> accesses;
  for (const sim::Access &access : loaded.board.log().entries()) {
    if (const auto *port_read = std::get_if<sim::PortRead>(&access)) accesses.emplace_back(*port_read);
    if (const auto *port_write = std::get_if<sim::PortWrite>(&access)) accesses.emplace_back(*port_write);
    if (const auto *mapping = std::get_if<sim::MemoryMap>(&access)) accesses.emplace_back(*mapping);
  }
  loaded.board.log().clear();
  return accesses;
}

void SensorBoardAccesses(benchmark::State &state) {
  const LoadedLibrary loaded;
  const std::vector<BoardAccess> accesses = accesses_of_a_sensor_read(loaded);
  std::size_t since_cleared = 0;
  for (auto _ : state) {
    for (const BoardAccess &access : accesses) std::visit([](const auto &each) { replay(each); }, access);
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
