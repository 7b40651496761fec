// The recording driver's cost per driver call: each call made through the
// recorder (which forwards it to the board and writes its record to a
// file) beside the same call made on the board directly, in the same run;
// and a board made from the recording of a tavrin list on the shipped
// board: the recording read and checked, its answers taken and written as
// the board directory's text.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "contract/driver.h"
#include "recorder/recording_reader.h"
#include "sim/board/board.h"
#include "sim/state/replayed_answers_file.h"
#include "tools/board/recording_import.h"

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

// The recording of a tavrin list, made before the benchmarks run.
std::vector<std::uint8_t> &list_recording() {
  static std::vector<std::uint8_t> bytes;
  return bytes;
}

void ImportOfAListRecording(benchmark::State &state) {
  for (auto _ : state) {
    const recorder::Recording recording = recorder::parse_recording(list_recording());
    benchmark::DoNotOptimize(
        sim::replayed_answers_text(tool::import_recording(recording, "list.rec").answers));
  }
  state.counters["recording_bytes"] = static_cast<double>(list_recording().size());
}

BENCHMARK(DirectPortRead);
BENCHMARK(RecordedPortRead);
BENCHMARK(DirectMsrRead);
BENCHMARK(RecordedMsrRead);
BENCHMARK(DirectMapAndUnmap);
BENCHMARK(RecordedMapAndUnmap);
BENCHMARK(ImportOfAListRecording)->Unit(benchmark::kMillisecond);

// tavrin list on a shipped board of its own, recorded into `recording`.
bool record_a_list(const std::string &folder, const std::string &recording) {
  const std::string command =
      "TAVRIN_BOARD_DIR=" + folder +
      "/board LD_PRELOAD=" RECORDER_PATH " XELT_RECORD_DRIVER=" DRIVER_PATH " XELT_RECORD_FILE=" + recording +
      " " ITEM_TOOL_PATH " list >/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  std::ifstream in(recording, std::ios::binary);
  list_recording().assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

}  // namespace

// The recorder forwards to the board this process links, and records into
// a folder of its own, removed at the end.
int main(int argc, char **argv) {
  char folder[] = "/tmp/recorder_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string recording = std::string(folder) + "/calls.rec";
  if (!record_a_list(folder, std::string(folder) + "/list.rec")) {
    std::fprintf(stderr, "cannot record a tavrin list\n");
    return 1;
  }
  setenv("XELT_RECORD_DRIVER", DRIVER_PATH, 1);
  setenv("XELT_RECORD_FILE", recording.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return 0;
}
