// What the library keeps from one check or update to the next, for the
// life of the loaded library.
#pragma once

#include <cstdint>

#include "flash/flash_pass.h"

namespace flash {

constexpr unsigned kCountedRegions = 8;

struct LibraryState {
  // The last check's or update's pass, which a read-back's requests follow.
  FlashPass last_pass;
  // The blocks the last validation pass counted for regions 1 to 8.
  std::int32_t region_counts[kCountedRegions];
};

extern LibraryState state;

}  // namespace flash
