// The state of the current check or update, kept for the life of the
// loaded library.
#pragma once

#include <cstdint>

#include "flash/flash_mode.h"

namespace flash {

constexpr unsigned kCountedRegions = 8;

struct LibraryState {
  std::uint32_t mode;
  std::uint64_t callback;
  // The blocks the last validation pass counted for regions 1 to 8.
  std::int32_t region_counts[kCountedRegions];
};

extern LibraryState state;

inline bool validating() { return (state.mode & kModeValidate) != 0; }

}  // namespace flash
