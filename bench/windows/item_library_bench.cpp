// Tavrin32.dll's reads under a Windows loader, through the host on the
// virtual board, each beside its baseline in the same run, as the Linux
// benchmark (bench/item_library_bench.cpp) measures libTavrin32.so: a
// constant item's and a cached stored setting's read callback against an
// indirect call into an entry point of another DLL that makes one virtual
// call, and a sensor's read against its port accesses and mappings made
// without the library. The library loads and reads on the board's
// services, as the Linux library does (sim/exports/windows/board_services_binding.h).
//
//   item_library_bench_windows --repetitions=N --out=FILE
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/item_reads.h"
#include "bench/windows/repetitions.h"
#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"
#include "sim/exports/windows/board_services_binding.h"

namespace {

using Clock = std::chrono::steady_clock;
using item_bench::kReadsBetweenLogClears;

// Reads a pass makes: the calls are nanoseconds each, the clock's reads
// under Wine tens of nanoseconds.
constexpr std::size_t kReadsPerPass = kReadsBetweenLogClears;

template <typename Function>
Function export_of(HMODULE module, const char *name) {
  return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

// One pass of reads through the callback, timed; the board's log is
// cleared after it, outside the timing.
double pass_of_reads(ITEM_ACCESS_FN read) {
  ITEM_STATUS record{};
  const Clock::time_point start = Clock::now();
  for (std::size_t i = 0; i < kReadsPerPass; ++i) read(&record);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sim::board().log().clear();
  return seconds;
}

}  // namespace

int main(int argc, char **argv) {
  windows_bench::RunOptions options;
  if (!windows_bench::parse_run_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s --repetitions=N --out=FILE\n", argv[0]);
    return 2;
  }
  if (!sim::services::bind_program_dlls_to_board_services()) {
    std::fprintf(stderr, "the loader gives no notice of the DLLs it loads\n");
    return 1;
  }
  sim::Board &board = sim::reset_board();
  const host::ItemLibrary library(TAVRIN32_NAME);
  const HMODULE item_module = GetModuleHandleA(TAVRIN32_NAME);
  const HMODULE baseline_module = LoadLibraryA(VIRTUAL_CALL_NAME);
  if (item_module == nullptr || baseline_module == nullptr) {
    std::fprintf(stderr, "%s or %s did not load\n", TAVRIN32_NAME, VIRTUAL_CALL_NAME);
    return 1;
  }
  const host::Catalogue &catalogue = host::Catalogue::instance();
  const ITEM_ACCESS_FN baseline = export_of<ITEM_ACCESS_FN>(baseline_module, "VirtualCallRead");
  const ITEM_ACCESS_FN constant =
      item_bench::read_callback(catalogue, catalogue.position_of(item_bench::kConstantItem));
  const ITEM_ACCESS_FN setting =
      item_bench::read_callback(catalogue, catalogue.position_of(item_bench::kStoredSetting));
  const ITEM_ACCESS_FN sensor =
      item_bench::read_callback(catalogue, catalogue.position_of(item_bench::kCpuFanReading));
  if (!item_bench::reads_from_cache(board, setting)) {
    std::fprintf(stderr, "the stored setting asked the firmware again\n");
    return 1;
  }
  const std::vector<item_bench::BoardAccess> accesses = item_bench::accesses_of_a_read(board, sensor);
  const std::vector<windows_bench::Measure> measures = {
      {"VirtualCallBaseline", [&] { return pass_of_reads(baseline); }, kReadsPerPass},
      {"ConstantItemRead", [&] { return pass_of_reads(constant); }, kReadsPerPass},
      {"CachedSettingRead", [&] { return pass_of_reads(setting); }, kReadsPerPass},
      {"SensorRead", [&] { return pass_of_reads(sensor); }, kReadsPerPass},
      {"SensorBoardAccesses",
       [&] {
         const Clock::time_point start = Clock::now();
         for (std::size_t i = 0; i < kReadsPerPass; ++i) item_bench::replay(accesses);
         const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
         board.log().clear();
         return seconds;
       },
       kReadsPerPass},
      {item_bench::kSensorOwnWorkName,
       [&] { return item_bench::own_work_per_read(board, sensor, accesses); }},
  };
  return windows_bench::run_measures(measures, options.repetitions, options.out) ? 0 : 1;
}
