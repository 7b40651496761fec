// The processor's CPUID answers, by leaf and sub-leaf.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "sim/base/board_mutex.h"
#include "sim/core/access_log.h"

namespace sim {

class CpuidTable {
 public:
  explicit CpuidTable(BoardMutex &mutex) : mutex_(mutex) {}

  // The answer of a leaf that ignores the sub-leaf.
  void set(std::uint32_t leaf, const CpuidResult &result);
  // The answer of one sub-leaf; it comes before an answer for the whole leaf.
  void set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidResult &result);

  // A leaf the table lacks answers all zeros.
  CpuidResult read(std::uint32_t leaf, std::uint32_t subleaf) const;

 private:
  BoardMutex &mutex_;
  std::map<std::uint32_t, CpuidResult> leaves_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, CpuidResult> subleaves_;
};

}  // namespace sim
