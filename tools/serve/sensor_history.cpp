/*
 * Keeps a bounded queue of samples in the order they were added.
 */
#include "tools/serve/sensor_history.h"

#include <algorithm>

namespace tool::serve {

void SensorHistory::add(SensorSample sample) {
  if (samples_.size() == capacity_) samples_.pop_front();
  samples_.push_back(std::move(sample));
}

// Relies on samples being added in time order. With samples at 1000, 2000 and 3000, since(2000)
// returns only the last, so a caller can pass the newest time it has.
std::vector<SensorSample> SensorHistory::since(std::uint64_t time_ms) const {
  auto first = std::find_if(samples_.begin(), samples_.end(),
                            [time_ms](const SensorSample &sample) { return sample.time_ms > time_ms; });
  return {first, samples_.end()};
}

}  // namespace tool::serve
