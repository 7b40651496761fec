/*
 * Patches the board's low RAM in place and aborts the process on a non-empty leak report.
 */
#include "tests/fuzz/board_checks.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace fuzz {

void patch_low_memory(sim::Board &board, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  const std::uint32_t at = offset % sim::kLowMemory.size;
  // With 0x10 bytes left after at, a 0x40-byte patch copies only 0x10; nothing wraps round to
  // address zero.
  const std::size_t length = std::min<std::size_t>(bytes.size(), sim::kLowMemory.size - at);
  std::copy_n(bytes.begin(), length, board.memory().ram_bytes(at, length).begin());
}

void require_nothing_left_open(sim::Board &board) {
  if (const sim::LeakReport report = board.leaks(); !report.empty()) {
    std::cerr << "left open after the calls:\n" << report;
    std::abort();
  }
}

}  // namespace fuzz
