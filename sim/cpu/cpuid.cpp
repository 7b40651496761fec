/*
 * Stores CPUID answers in two maps, one by leaf alone and one by leaf and sub-leaf, and looks them
 * up under the board mutex.
 */
#include "sim/cpu/cpuid.h"

namespace sim {

void CpuidTable::set(std::uint32_t leaf, const CpuidResult &result) {
  BoardLock lock(mutex_);
  leaves_[leaf] = result;
}

void CpuidTable::set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidResult &result) {
  BoardLock lock(mutex_);
  subleaves_[{leaf, subleaf}] = result;
}

CpuidResult CpuidTable::read(std::uint32_t leaf, std::uint32_t subleaf) const {
  BoardLock lock(mutex_);
  // The exact pair must be tried first, or a whole-leaf answer would hide it.
  if (auto found = subleaves_.find({leaf, subleaf}); found != subleaves_.end()) return found->second;
  if (auto found = leaves_.find(leaf); found != leaves_.end()) return found->second;
  return {};
}

}  // namespace sim
