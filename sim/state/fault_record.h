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
#include "sim/state/directory_commit.h"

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

// Whether the board saw a fault in this run; a board built without its
// firmware has only its own.
bool has_faults(Board &board, bool with_firmware);
// Adds the faults the board saw in this run to the directory's record,
// read again and replaced whole as a part of the commit of a program that
// holds the directory's lock. A broken record is never written over.
void record_faults(DirectoryCommit &commit, Board &board, bool with_firmware);

}  // namespace sim
