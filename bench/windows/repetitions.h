// The Windows builds' benchmark runner, since Google Benchmark is not built
// for them: each measure is a function timing one pass of its own, run for
// a share of time in every repetition, the repetitions in a shuffled order
// of the measures (so that a measure and its baseline share the machine's
// conditions), and the medians written as Google Benchmark writes them
// (--benchmark_out), so that the table reads both builds alike.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace windows_bench {

struct Measure {
  std::string name;
  // One pass, timed by the measure itself: its time in seconds.
  std::function<double()> pass;
  // What a pass repeats, for measures of a few nanoseconds: the figure is
  // the time of one.
  std::size_t repeats_per_pass = 1;
};

// Runs the measures and writes their medians to the JSON file at path;
// prints each repetition's figures to standard error. False if the file
// cannot be written.
bool run_measures(const std::vector<Measure> &measures, int repetitions, const std::string &path);

// The repetitions and output file of a benchmark command line:
//   PROGRAM --repetitions=N --out=FILE
struct RunOptions {
  int repetitions = 5;
  std::string out;
};
bool parse_run_options(int argc, char **argv, RunOptions &options);

}  // namespace windows_bench
