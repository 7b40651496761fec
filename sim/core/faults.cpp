#include "sim/core/faults.h"

#include <stdexcept>

namespace sim {

void RequestCounter::fail_nth(unsigned n) {
  if (n == 0) throw std::invalid_argument("requests are counted from 1");
  failing_.insert(seen_ + n);
}

bool RequestCounter::next_fails() { return failing_.erase(++seen_) != 0; }

void FaultKnobs::fail_nth_mapping(unsigned n) {
  BoardLock lock(mutex_);
  mappings_.fail_nth(n);
}

void FaultKnobs::fail_mappings_at(std::uint64_t physical) {
  BoardLock lock(mutex_);
  failing_addresses_.insert(physical);
}

void FaultKnobs::fail_nth_allocation(unsigned n) {
  BoardLock lock(mutex_);
  allocations_.fail_nth(n);
}

void FaultKnobs::clear_counted() {
  BoardLock lock(mutex_);
  mappings_.clear();
  allocations_.clear();
}

bool FaultKnobs::mapping_fails(std::uint64_t physical) {
  BoardLock lock(mutex_);
  bool counted_fault = mappings_.next_fails();
  return counted_fault || failing_addresses_.contains(physical);
}

bool FaultKnobs::allocation_fails() {
  BoardLock lock(mutex_);
  return allocations_.next_fails();
}

}  // namespace sim
