// One check or update as its caller asked for it: the mode word and the
// progress callback value. The sequence and the flash requests are handed
// the pass they run in.
#pragma once

#include <cstdint>

#include "flash/flash_mode.h"

namespace flash {

struct FlashPass {
  std::uint32_t mode;
  std::uint64_t callback;  // 0: no progress reports

  // A validation pass: nothing is erased or written, blocks are counted.
  bool validating() const { return (mode & kModeValidate) != 0; }
  bool has(std::uint32_t mode_bit) const { return (mode & mode_bit) != 0; }
};

}  // namespace flash
