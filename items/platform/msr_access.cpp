/*
 * Joins and splits 64-bit register values for a driver interface that takes two 32-bit words, low
 * word first.
 */
#include "items/platform/msr_access.h"

#include "contract/driver.h"

namespace {

constexpr unsigned kHighWordShift = 32;

}  // namespace

std::uint64_t ReadMsr(std::uint32_t index) {
  std::uint32_t words[2] = {};
  Xelt_ReadMSR(index, words);
  // The high word is widened before the shift; words {1, 2} give 0x200000001.
  return std::uint64_t{words[1]} << kHighWordShift | words[0];
}

void WriteMsr(std::uint32_t index, std::uint64_t value) {
  const std::uint32_t words[2] = {static_cast<std::uint32_t>(value),
                                  static_cast<std::uint32_t>(value >> kHighWordShift)};
  Xelt_WriteMSR(index, words);
}
