// The board's running state: what its hardware holds while it is on and a
// program may write and read back, as named blocks of bytes, with the time
// of the board's clock. Kept between programs in the board directory
// (running_state_file.h), so that the board stays on between commands:
//
//   "msr 0x000001AD"            a plain MSR, 8 bytes, little-endian
//   "oc-mailbox domain 0"       a mailbox domain's V/F record, 4 bytes
//   "oc-mailbox global"         the global configuration word, 4 bytes
//   "oc-mailbox avx"            the AVX ratio offset word, 4 bytes
//   "smbus 0x20"                a device's 256 registers on the SMBus
//   "gpio group 7"              each pad's configuration dword of a PCH group
//   "super-io global"           the Super I/O chip's registers 0x00..0x2F
//   "super-io device 0x08"      a logical device's registers 0x30..0xFF
//   "super-io watchdog tick"    when the watchdog counts next, 8 bytes (while it counts)
//   "hardware-monitor bank 1"   a hardware monitor bank's 256 registers
//   "hardware-monitor select"   the bank select register
//   "graphics ratio limit"      the graphics ratio limit register
//
// The CMOS is kept with the NVRAM (board_state.h); the Super I/O pins'
// levels, the fault knobs and the mailbox's command in flight are not
// registers a program writes, and start as the board file says.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board/board.h"

namespace sim {

using RegisterBlocks = std::map<std::string, std::vector<std::uint8_t>>;

struct RunningState {
  std::uint64_t clock_ms = 0;
  RegisterBlocks registers;
  bool operator==(const RunningState &) const = default;
};

// What the board's hardware holds now.
RunningState capture_running_state(Board &board);
// Puts the state back into a board built as the one it was captured from:
// the clock moves on to its time, then every block goes back into its
// registers. A block of a device the board does not have (its board file
// changed since) is left out.
void restore_running_state(const RunningState &state, Board &board);

// The size a block of that name has; none for a name no block has.
std::optional<std::size_t> register_block_size(std::string_view name);

}  // namespace sim
