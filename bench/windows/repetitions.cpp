#include "bench/windows/repetitions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace windows_bench {
namespace {

// The time a measure runs for in each repetition, after one pass to warm
// up: the clock's time, since a measure of a pass's own work returns less
// than the pass took.
constexpr std::chrono::milliseconds kTimePerRepetition{300};
constexpr unsigned kShuffleSeed = 29;

double mean_pass(const Measure &measure) {
  using Clock = std::chrono::steady_clock;
  measure.pass();
  double total = 0;
  int passes = 0;
  const Clock::time_point start = Clock::now();
  while (Clock::now() - start < kTimePerRepetition) {
    total += measure.pass();
    ++passes;
  }
  return total / passes / static_cast<double>(measure.repeats_per_pass);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool starts_with(const char *text, const char *prefix, const char *&rest) {
  if (std::strncmp(text, prefix, std::strlen(prefix)) != 0) return false;
  rest = text + std::strlen(prefix);
  return true;
}

}  // namespace

bool run_measures(const std::vector<Measure> &measures, int repetitions, const std::string &path) {
  std::vector<std::vector<double>> seconds(measures.size());
  std::vector<std::size_t> order(measures.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffle(kShuffleSeed);
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const std::size_t i : order) {
      seconds[i].push_back(mean_pass(measures[i]));
      std::fprintf(stderr, "%-40s %12.2f us\n", measures[i].name.c_str(), seconds[i].back() * 1e6);
    }
  }
  std::FILE *out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  std::fprintf(out, "{\"benchmarks\": [\n");
  for (std::size_t i = 0; i < measures.size(); ++i) {
    std::fprintf(out,
                 "  {\"run_name\": \"%s\", \"aggregate_name\": \"median\", \"real_time\": %.3f, "
                 "\"time_unit\": \"ns\"}%s\n",
                 measures[i].name.c_str(), median(seconds[i]) * 1e9, i + 1 < measures.size() ? "," : "");
  }
  std::fprintf(out, "]}\n");
  return std::fclose(out) == 0;
}

bool parse_run_options(int argc, char **argv, RunOptions &options) {
  for (int i = 1; i < argc; ++i) {
    const char *value = nullptr;
    if (starts_with(argv[i], "--repetitions=", value)) {
      options.repetitions = std::atoi(value);
    } else if (starts_with(argv[i], "--out=", value)) {
      options.out = value;
    } else {
      return false;
    }
  }
  return options.repetitions > 0 && !options.out.empty();
}

}  // namespace windows_bench
