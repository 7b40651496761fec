// Where a mapping's bytes now differ from the bytes the recording last
// showed for it: the runs of changed bytes in address order, runs closer
// than a few bytes joined into one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace recorder {

struct ByteRun {
  std::size_t offset;
  std::size_t length;
};

// recorded and now have the same size.
std::vector<ByteRun> changed_runs(std::span<const std::uint8_t> recorded, std::span<const std::uint8_t> now);

}  // namespace recorder
