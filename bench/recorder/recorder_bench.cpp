// The recording driver's cost per driver call: each call made through the
// recorder (which forwards it to the board and writes its record to a
// file) beside the same call made on the board directly, in the same run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "contract/driver.h"
#include "sim/board/board.h"

namespace {

// The board logs every access; its log is cleared this often, outside the
// timing, so that it does not grow without end.
constexpr std::size_t kCallsBetweenLogClears = 100000;
// The sensor window's first port, the platform information register and
// the firmware control structure: a read of each has no effect on the board.
constexpr std::uint16_t kSensorPort = 0xA00;
constexpr std::uint32_t kPlatformInfoMsr = 0xCE;
constexpr XELT_PHYS kFacs = 0x9E300;
constexpr std::uint32_t kFacsLength = 0x18;

struct DriverCalls {
  decltype(&GetPortVal) get_port_val;
  decltype(&Xelt_ReadMSR) read_msr;
  decltype(&MapPhysToLin) map;
  decltype(&UnmapPhysicalMemory) unmap;
};

const DriverCalls kDirect{&GetPortVal, &Xelt_ReadMSR, &MapPhysToLin, &UnmapPhysicalMemory};

// The recorder's functions, loaded beside the board without taking its
// names' place.
const DriverCalls &recorder_calls() {
  static const DriverCalls calls = [] {
    void *library = dlopen(RECORDER_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      std::fprintf(stderr, "cannot load the recorder: %s\n", dlerror());
      std::exit(1);
    }
    return DriverCalls{
        reinterpret_cast<decltype(&GetPortVal)>(dlsym(library, "GetPortVal")),
        reinterpret_cast<decltype(&Xelt_ReadMSR)>(dlsym(library, "Xelt_ReadMSR")),
        reinterpret_cast<decltype(&MapPhysToLin)>(dlsym(library, "MapPhysToLin")),
        reinterpret_cast<decltype(&UnmapPhysicalMemory)>(dlsym(library, "UnmapPhysicalMemory"))};
  }();
  return calls;
}

template <typename Call>
void call_repeatedly(benchmark::State &state, Call call) {
  sim::reset_board();
  std::size_t since_cleared = 0;
  for (auto _ : state) {
    call();
    benchmark::ClobberMemory();
    if (++since_cleared == kCallsBetweenLogClears) {
      state.PauseTiming();
      sim::board().log().clear();
      since_cleared = 0;
      state.ResumeTiming();
    }
  }
}

void port_read(benchmark::State &state, const DriverCalls &calls) {
  std::uint32_t value = 0;
  call_repeatedly(state, [&] { benchmark::DoNotOptimize(calls.get_port_val(kSensorPort, &value, 1)); });
}

void msr_read(benchmark::State &state, const DriverCalls &calls) {
  std::uint32_t value[2] = {};
  call_repeatedly(state, [&] { benchmark::DoNotOptimize(calls.read_msr(kPlatformInfoMsr, value)); });
}

void map_and_unmap(benchmark::State &state, const DriverCalls &calls) {
  call_repeatedly(state, [&] {
    XELT_HANDLE handle = nullptr;
    void *linear = calls.map(kFacs, kFacsLength, &handle);
    benchmark::DoNotOptimize(calls.unmap(handle, linear));
  });
}

void DirectPortRead(benchmark::State &state) { port_read(state, kDirect); }
void RecordedPortRead(benchmark::State &state) { port_read(state, recorder_calls()); }
void DirectMsrRead(benchmark::State &state) { msr_read(state, kDirect); }
void RecordedMsrRead(benchmark::State &state) { msr_read(state, recorder_calls()); }
void DirectMapAndUnmap(benchmark::State &state) { map_and_unmap(state, kDirect); }
void RecordedMapAndUnmap(benchmark::State &state) { map_and_unmap(state, recorder_calls()); }

BENCHMARK(DirectPortRead);
BENCHMARK(RecordedPortRead);
BENCHMARK(DirectMsrRead);
BENCHMARK(RecordedMsrRead);
BENCHMARK(DirectMapAndUnmap);
BENCHMARK(RecordedMapAndUnmap);

}  // namespace

// The recorder forwards to the board this process links, and records into
// a file of its own, removed at the end.
int main(int argc, char **argv) {
  char recording[] = "/tmp/recorder_bench.XXXXXX";
  const int descriptor = mkstemp(recording);
  if (descriptor < 0) return 1;
  close(descriptor);
  setenv("XELT_RECORD_DRIVER", DRIVER_PATH, 1);
  setenv("XELT_RECORD_FILE", recording, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(recording);
  return 0;
}
