// The readings of every sensor over the last minutes, one sample per tick of
// the board's clock, for the page's plots.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tool::serve {

struct SensorSample {
  std::uint64_t time_ms;  // the board's clock
  // One reading per sensor, in the order of the catalogue's sensors, in the
  // sensor's unit; nothing where the read did not succeed.
  std::vector<std::optional<double>> readings;
};

class SensorHistory {
 public:
  explicit SensorHistory(std::size_t capacity) : capacity_(capacity) {}

  // Keeps the sample, dropping the oldest once the history is full.
  void add(SensorSample sample);
  // The samples taken after the time, oldest first.
  std::vector<SensorSample> since(std::uint64_t time_ms) const;

 private:
  std::size_t capacity_;
  std::deque<SensorSample> samples_;
};

}  // namespace tool::serve
