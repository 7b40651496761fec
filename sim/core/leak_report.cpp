#include "sim/core/leak_report.h"

namespace sim {

std::ostream &operator<<(std::ostream &out, const LeakReport &report) {
  for (const MappingInfo &mapping : report.mappings) out << "open " << mapping << '\n';
  for (const AllocationInfo &allocation : report.allocations) out << "open " << allocation << '\n';
  return out;
}

}  // namespace sim
