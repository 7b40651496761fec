// The board file, kBoardFileName in a board directory: what the board is
// and how it misbehaves, as nested JSON objects whose keys
// board_file_keys.h lists (boards/board.schema.json documents them). Keys
// a file leaves out keep the board as shipped; a directory without the
// file is the board as shipped. The file is only ever read here.
#pragma once

#include <filesystem>
#include <string_view>

#include "sim/board/board.h"
#include "sim/state/board_description.h"
#include "sim/state/directory_commit.h"

namespace sim {

constexpr std::string_view kBoardFileName = "board.json";

// The description a board file's text gives. Throws LineError at the line
// of the value it refuses, the message starting with the key's pointer.
BoardDescription parse_board_description(std::string_view text);

// The directory's board file, or the board as shipped without one. Throws
// BoardStateError "PATH:LINE: KEY: what is wrong" for a file that breaks
// the keys, and std::system_error for one that cannot be read.
BoardDescription read_board_description(const std::filesystem::path &directory);

// The current board, fresh, built as the directory's board file describes
// it, with the directory's state (load_board) and the file's knobs set.
// A broken board file, state file or fault record stops it first. The
// files are read under the directory's read lock (board_lock.h).
Board &load_described_board(const std::filesystem::path &directory);

// Saves what the current board changed into the directory (save_board) and
// adds the faults it saw to the directory's fault record (fault_record.h),
// in one commit; a board that changed nothing and saw no fault takes no lock.
void save_described_board(const std::filesystem::path &directory);
// The same, as a part of a commit that a program holding the directory's
// lock makes.
void save_described_board(DirectoryCommit &commit);

}  // namespace sim
