// Fault knobs of the board's memory: requests that fail on purpose, so that
// tests can drive a library down its failure paths.
#pragma once

#include <cstdint>
#include <set>

#include "sim/base/board_mutex.h"

namespace sim {

// Counts requests of one kind and says which ones must fail.
class RequestCounter {
 public:
  // n = 1 is the next request.
  void fail_nth(unsigned n);
  // Counts one request; true when it must fail.
  bool next_fails();
  // Forgets the requests still to fail.
  void clear() { failing_.clear(); }

 private:
  std::uint64_t seen_ = 0;
  std::set<std::uint64_t> failing_;
};

class FaultKnobs {
 public:
  explicit FaultKnobs(BoardMutex &mutex) : mutex_(mutex) {}

  // The nth mapping from now fails (n = 1: the next one).
  void fail_nth_mapping(unsigned n);
  // Every mapping that starts at this physical address fails.
  void fail_mappings_at(std::uint64_t physical);
  // The nth allocation from now fails (n = 1: the next one).
  void fail_nth_allocation(unsigned n);
  // Forgets the counted mappings and allocations still to fail.
  void clear_counted();

  // Asked once for each mapping request and each allocation request.
  bool mapping_fails(std::uint64_t physical);
  bool allocation_fails();

 private:
  BoardMutex &mutex_;
  RequestCounter mappings_;
  RequestCounter allocations_;
  std::set<std::uint64_t> failing_addresses_;
};

}  // namespace sim
