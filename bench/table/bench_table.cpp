// Prints the benchmarks' table from the JSON files that the benchmark
// programs wrote (--benchmark_out): each measure beside its baseline from
// the same run, as medians of the repetitions, with their ratio and the
// budget it is held to.
//
//   bench_table FILE...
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

struct Row {
  const char *measure;
  const char *measure_benchmark;
  const char *baseline;
  const char *baseline_benchmark;  // null: reported, held to no budget
  double budget;
};

constexpr Row kRows[] = {
    {"constant item read through the host callback", "ConstantItemRead",
     "an indirect call into an entry point making one virtual call, in another shared library",
     "VirtualCallBaseline", 1.5},
    {"cached stored-setting read through the host callback", "CachedSettingRead", "the same baseline",
     "VirtualCallBaseline", 2.0},
    {"sensor read through the host callback", "SensorRead",
     "the same port accesses and mappings on the board, without the library", "SensorBoardAccesses", 1.2},
    {"validation pass of a capsule, library's own work", "ValidationPassOwnWork/manual_time",
     "a 16 MB memcpy", "Memcpy16MiB", 1.0},
    {"validation pass, whole, on the board", "ValidationPass",
     "a staged copy: 64 KB chunks into a staging buffer, then into a 16 MB store", "StagedCopy", 1.1},
    {"update over an identical image", "UpdateOverIdenticalImage",
     "memcmp of the compared regions plus the update's erases and block programs on the board",
     "CompareAndProgramBaseline", 1.4},
    {"library load (the whole catalogue)", "LibraryLoad", "", nullptr, 0},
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
std::map<std::string, Median> read_medians(int count, char **paths, std::string &errors) {
  std::map<std::string, Median> medians;
  for (int i = 0; i < count; ++i) {
    std::ifstream file(paths[i]);
    if (!file) {
      errors += std::string(paths[i]) + ": cannot be read\n";
      continue;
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
  return medians;
}

std::string budget_text(double ratio, double budget) {
  char text[64];
  if (ratio <= budget) {
    std::snprintf(text, sizeof text, "within %.1fx: met", budget);
  } else {
    std::snprintf(text, sizeof text, "within %.1fx: over by %.0f%%", budget, (ratio / budget - 1) * 100);
  }
  return text;
}

}  // namespace

int main(int argc, char **argv) {
  std::string errors;
  const std::map<std::string, Median> medians = read_medians(argc - 1, argv + 1, errors);
  std::printf(
      "| Measure | Time | Baseline (same run) | Time | Ratio | Budget |\n|---|---|---|---|---|---|\n");
  for (const Row &row : kRows) {
    const auto measure = medians.find(row.measure_benchmark);
    if (measure == medians.end()) {
      errors += std::string(row.measure_benchmark) + ": no median\n";
      continue;
    }
    const Median &taken = measure->second;
    if (row.baseline_benchmark == nullptr) {
      const double board_ms = taken.entry.value("board_ms", std::nan(""));
      std::printf("| %s | %s | reported, with the board-clock time of its waits: %.0f ms | | | report |\n",
                  row.measure, duration_text(taken.nanoseconds).c_str(), board_ms);
      continue;
    }
    const auto baseline = medians.find(row.baseline_benchmark);
    if (baseline == medians.end()) {
      errors += std::string(row.baseline_benchmark) + ": no median\n";
      continue;
    }
    const double ratio = taken.nanoseconds / baseline->second.nanoseconds;
    std::printf("| %s | %s | %s | %s | %.2f | %s |\n", row.measure, duration_text(taken.nanoseconds).c_str(),
                row.baseline, duration_text(baseline->second.nanoseconds).c_str(), ratio,
                budget_text(ratio, row.budget).c_str());
  }
  std::fflush(stdout);
  if (!errors.empty()) {
    std::cerr << errors;
    return 1;
  }
  return 0;
}
