/*
 * Finds the lowest gap that fits by walking the taken runs in address order, which the map's keys
 * keep.
 */
#include "sim/base/page_allocator.h"

namespace sim {

std::optional<std::uint64_t> PageAllocator::allocate(std::uint64_t size) {
  std::uint64_t pages = (size + kPageSize - 1) / kPageSize;
  // Zero pages come from a size of zero or from one so large that the rounding sum wraps.
  if (pages == 0 || pages > (end_ - base_) / kPageSize) return std::nullopt;
  std::uint64_t rounded = pages * kPageSize;
  std::uint64_t gap_start = base_;
  for (const auto &[start, length] : taken_) {
    // gap_start is the end of the run before, so the difference is the free space in front of this
    // run.
    if (start - gap_start >= rounded) break;
    gap_start = start + length;
  }
  if (end_ - gap_start < rounded) return std::nullopt;
  taken_.emplace(gap_start, rounded);
  return gap_start;
}

void PageAllocator::release(std::uint64_t physical) { taken_.erase(physical); }

}  // namespace sim
