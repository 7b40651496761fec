// The faults a board directory's board has seen, kFaultRecordFileName in
// the directory: every request the board refused because its caller got it
// wrong, and every request its firmware refused, each distinct one once
// with how often it was seen, across runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board/board.h"
#include "sim/state/board_lock.h"

namespace sim {

constexpr std::string_view kFaultRecordFileName = "faults.json";

struct SeenFault {
  std::string source;  // "board" or "firmware"
  std::string what;
  std::uint64_t count = 0;
  bool operator==(const SeenFault &) const = default;
};

// The directory's record, oldest first; empty without one. Throws
// BoardStateError "PATH:LINE: what is wrong" for a broken record.
std::vector<SeenFault> read_fault_record(const std::filesystem::path &directory);

// Adds the faults the board saw in this run to the directory's record,
// read again and replaced whole under the directory's lock (board_lock.h),
// which it takes only when there is a fault to add; a board built without
// its firmware has only its own. A broken record is never written over.
void record_faults(const std::filesystem::path &directory, Board &board, bool with_firmware);
// The same, for a program that holds the directory's lock already.
void record_faults(const BoardDirectoryLock &lock, Board &board, bool with_firmware);

}  // namespace sim
