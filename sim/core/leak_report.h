// What a library left open on the board: mappings it never unmapped and
// allocations it never freed.
#pragma once

#include <ostream>
#include <vector>

#include "sim/core/memory.h"

namespace sim {

struct LeakReport {
  std::vector<MappingInfo> mappings;
  std::vector<AllocationInfo> allocations;
  bool empty() const { return mappings.empty() && allocations.empty(); }
};

// One line for each open mapping and allocation.
std::ostream &operator<<(std::ostream &out, const LeakReport &report);

}  // namespace sim
