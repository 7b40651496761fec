// Prints the benchmarks' table from the JSON files that the benchmark
// programs wrote (--benchmark_out, and the Windows runner's files of the
// same shape): each measure beside its baseline from the same run, as
// medians of the repetitions, with their ratio and the budget it is held
// to, for the Linux libraries and, when given, for the DLLs under Wine,
// with the DLL's own work against the Linux library's.
//
//   bench_table LINUX_FILE... [--dll DLL_FILE...]
//
// Exits 1 when a benchmark is missing or failed, 0 otherwise (a budget
// that is not met is shown, not an error).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

// How a row's DLL figure is held against the Linux library's.
enum class OwnWork {
  kMeasure,      // the measure is the library's own work
  kNotCompared,  // the measure includes the board's work, which other rows leave out
};

struct Row {
  const char *measure;
  const char *measure_benchmark;
  const char *baseline;
  const char *baseline_benchmark;  // null: reported, held to no budget
  double budget;
  OwnWork own_work;
  bool measured_on_dll = true;
};

// The DLL's own work, against the Linux library's, on every row that compares it.
constexpr double kDllOwnWorkBudget = 1.1;

constexpr Row kRows[] = {
    {"constant item read through the host callback", "ConstantItemRead",
     "an indirect call into an entry point making one virtual call, in another shared library",
     "VirtualCallBaseline", 1.5, OwnWork::kMeasure},
    {"cached stored-setting read through the host callback", "CachedSettingRead", "the same baseline",
     "VirtualCallBaseline", 2.0, OwnWork::kMeasure},
    {"sensor read through the host callback", "SensorRead",
     "the same port accesses and mappings on the board, without the library", "SensorBoardAccesses", 1.2,
     OwnWork::kNotCompared},
    {"sensor read, library's own work: reads less their board accesses, batch beside batch",
     "SensorReadOwnWork/iterations:48/manual_time", "", nullptr, 0, OwnWork::kMeasure},
    {"validation pass of a capsule, library's own work", "ValidationPassOwnWork/manual_time",
     "a 16 MB memcpy", "Memcpy16MiB", 1.0, OwnWork::kMeasure},
    {"validation pass, whole, on the board", "ValidationPass",
     "a staged copy: 64 KB chunks into a staging buffer, then into a 16 MB store", "StagedCopy", 1.1,
     OwnWork::kNotCompared},
    {"update over an identical image", "UpdateOverIdenticalImage",
     "memcmp of the compared regions plus the update's erases and block programs on the board",
     "CompareAndProgramBaseline", 1.4, OwnWork::kNotCompared},
    {"update over an identical image, library's own work", "UpdateOverIdenticalImageOwnWork/manual_time", "",
     nullptr, 0, OwnWork::kMeasure},
    // Under Wine the load waits on the system's real clock.
    {"library load (the whole catalogue)", "LibraryLoad", "", nullptr, 0, OwnWork::kNotCompared, false},
    // The tools' commands as processes; the DLLs have no tools of their own.
    {"tavrin get, a process, with the board's running state kept", "TavrinGet/real_time",
     "the same command on the board directory without its running state (the board off: none read, none "
     "written)",
     "TavrinGetWithoutRunningState/real_time", 1.2, OwnWork::kNotCompared, false},
    {"tavrin sensors, the same", "TavrinSensors/real_time", "the same baseline",
     "TavrinSensorsWithoutRunningState/real_time", 1.2, OwnWork::kNotCompared, false},
    {"tavrin-flash info, the same, with the flash image", "FlashInfo/real_time", "the same baseline",
     "FlashInfoWithoutRunningState/real_time", 1.2, OwnWork::kNotCompared, false},
    {"board directory with the running state kept", "BoardDirectoryBytes", "", nullptr, 0,
     OwnWork::kNotCompared, false},
    {"the same with the flash image", "FlashBoardDirectoryBytes", "", nullptr, 0, OwnWork::kNotCompared,
     false},
};

constexpr const char *kMedian = "median";

// A benchmark's median: its real time in nanoseconds and its counters.
struct Median {
  double nanoseconds;
  nlohmann::json entry;
};

double nanoseconds_per(const std::string &unit) {
  static const std::map<std::string, double> kUnits = {{"ns", 1}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}};
  return kUnits.at(unit);
}

std::string duration_text(double nanoseconds) {
  char text[32];
  if (nanoseconds < 1e3) {
    std::snprintf(text, sizeof text, "%.2f ns", nanoseconds);
  } else if (nanoseconds < 1e6) {
    std::snprintf(text, sizeof text, "%.2f µs", nanoseconds / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.2f ms", nanoseconds / 1e6);
  }
  return text;
}

// The median of every benchmark in the files, by name; a failed benchmark
// is named in errors.
void read_medians(const char *path, std::map<std::string, Median> &medians, std::string &errors) {
  std::ifstream file(path);
  if (!file) {
    errors += std::string(path) + ": cannot be read\n";
    return;
  }
  const nlohmann::json results = nlohmann::json::parse(file);
  for (const nlohmann::json &entry : results.at("benchmarks")) {
    if (entry.value("error_occurred", false)) {
      errors += entry.value("name", "?") + ": " + entry.value("error_message", "") + "\n";
    }
    if (entry.value("aggregate_name", "") != kMedian) continue;
    const double nanoseconds =
        entry.at("real_time").get<double>() * nanoseconds_per(entry.at("time_unit").get<std::string>());
    medians[entry.at("run_name").get<std::string>()] = {nanoseconds, entry};
  }
}

using Medians = std::map<std::string, Median>;

// One build's medians, by benchmark name.
struct Build {
  Medians medians;
  bool present = false;

  const Median *find(const char *benchmark) const {
    const auto found = medians.find(benchmark);
    return found == medians.end() ? nullptr : &found->second;
  }
};

std::string budget_text(double ratio, double budget) {
  char text[64];
  if (ratio <= budget) {
    std::snprintf(text, sizeof text, "within %.1fx: met", budget);
  } else {
    std::snprintf(text, sizeof text, "within %.1fx: over by %.0f%%", budget, (ratio / budget - 1) * 100);
  }
  return text;
}

std::string ratio_text(double ratio, double budget) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2f (%s)", ratio, budget_text(ratio, budget).c_str());
  return text;
}

// A build's columns for a row: its time, its baseline's and their ratio;
// the ratio, or a negative number when the row has no baseline.
double print_build_columns(const Row &row, const Build &build, std::string &errors, const char *build_name) {
  const Median *measure = build.find(row.measure_benchmark);
  if (measure == nullptr) {
    errors += std::string(build_name) + ": " + row.measure_benchmark + ": no median\n";
    std::printf(" | | | ");
    return -1;
  }
  if (row.baseline_benchmark == nullptr) {
    // A size is reported in bytes; a time with the board-clock time of its waits.
    const double bytes = measure->entry.value("bytes", std::nan(""));
    const double board_ms = measure->entry.value("board_ms", std::nan(""));
    if (std::isnan(bytes)) {
      std::printf(" | %s | ", duration_text(measure->nanoseconds).c_str());
    } else {
      std::printf(" | %.0f bytes | ", bytes);
    }
    if (!std::isnan(board_ms)) std::printf("board-clock time of its waits: %.0f ms", board_ms);
    std::printf(" | ");
    return -1;
  }
  const Median *baseline = build.find(row.baseline_benchmark);
  if (baseline == nullptr) {
    errors += std::string(build_name) + ": " + row.baseline_benchmark + ": no median\n";
    std::printf(" | %s | | ", duration_text(measure->nanoseconds).c_str());
    return -1;
  }
  const double ratio = measure->nanoseconds / baseline->nanoseconds;
  std::printf(" | %s | %s | %s", duration_text(measure->nanoseconds).c_str(),
              duration_text(baseline->nanoseconds).c_str(), ratio_text(ratio, row.budget).c_str());
  return ratio;
}

// The library's own work on a row, in nanoseconds, or a negative number.
double own_work(const Row &row, const Build &build) {
  const Median *measure = build.find(row.measure_benchmark);
  if (measure == nullptr) return -1;
  return row.own_work == OwnWork::kMeasure ? measure->nanoseconds : -1;
}

void print_row(const Row &row, const Build &linux_build, const Build &dll_build, std::string &errors) {
  std::printf("| %s | %s", row.measure, row.baseline_benchmark ? row.baseline : "reported");
  print_build_columns(row, linux_build, errors, "Linux");
  if (!dll_build.present) {
    std::printf(" |\n");
    return;
  }
  if (!row.measured_on_dll) {
    std::printf(" | not measured | | | |\n");
    return;
  }
  print_build_columns(row, dll_build, errors, "DLL");
  const double linux_own = own_work(row, linux_build);
  const double dll_own = own_work(row, dll_build);
  if (linux_own > 0 && dll_own >= 0) {
    std::printf(" | %s |\n", ratio_text(dll_own / linux_own, kDllOwnWorkBudget).c_str());
  } else {
    std::printf(" | |\n");
  }
}

}  // namespace

int main(int argc, char **argv) {
  std::string errors;
  Build linux_build;
  Build dll_build;
  Build *reading = &linux_build;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--dll") {
      reading = &dll_build;
      continue;
    }
    read_medians(argv[i], reading->medians, errors);
    reading->present = true;
  }
  if (dll_build.present) {
    std::printf(
        "| Measure | Baseline (same run) | Linux | Baseline | Ratio (budget) | DLL under Wine | Baseline | "
        "Ratio "
        "(budget) | DLL's own work / Linux library's |\n|---|---|---|---|---|---|---|---|---|\n");
  } else {
    std::printf(
        "| Measure | Baseline (same run) | Linux | Baseline | Ratio (budget) |\n|---|---|---|---|---|\n");
  }
  for (const Row &row : kRows) print_row(row, linux_build, dll_build, errors);
  std::fflush(stdout);
  if (!errors.empty()) {
    std::cerr << errors;
    return 1;
  }
  return 0;
}
