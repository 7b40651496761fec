// The board directory: where the virtual board keeps what a real board
// keeps across a power cycle, so that a program run after another finds the
// board as the first one left it. Today that is one file, kStateFileName,
// with the firmware's NVRAM variables, the CMOS bytes and the record of the
// board's own resets (board_state.h);
// each further kind of state gets a file of its own beside it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "sim/board/board.h"
#include "sim/board/scenario.h"
#include "sim/state/directory_commit.h"

namespace sim {

constexpr std::string_view kStateFileName = "nvram.json";

// A state file that is not JSON or not in the state file's shape. The
// message is "PATH:LINE: what is wrong".
class BoardStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces the current board with a fresh one built from the scenario and
// gives its firmware the variables and CMOS bytes of the directory's state
// file; variables the file does not name keep their defaults. A variable
// the firmware ships must have the size it ships with. Without a
// state file (or without the directory) the board is as shipped. Throws
// BoardStateError for a broken state file, and std::system_error for one
// that cannot be read; the current board is then left as it was.
Board &load_board(const std::filesystem::path &directory, const Scenario &scenario = {});

// Writes what the current board changed since load_board gave it the
// directory's state (its variables, CMOS bytes and resets) into the
// directory's state file, under the directory's lock (board_lock.h): the
// file is read again, the board's changes go into it, and it is replaced
// whole in one commit (directory_commit.h), so that another program's
// changes since stay. A board that changed nothing writes nothing and
// takes no lock; one that was not loaded from the directory writes all of
// its state. A state file that is there but broken or unreadable is never
// written over: saving then throws as load_board does, so that nothing is
// lost before someone looks at it.
void save_board(const std::filesystem::path &directory);
// The same, as a part of a commit that a program holding the directory's
// lock makes.
void save_board(DirectoryCommit &commit);
// Whether the current board has changed what save_board would write: the
// state file's, or its running state's registers.
bool board_changed(const std::filesystem::path &directory);
// Whether load_board put the directory's flash image into the board's
// flash (it does when a capsule is staged, for the boot to flash over it).
bool flash_loaded_at_load(const std::filesystem::path &directory);
// Whether load_board found the directory's board off (no running state)
// and powered it on.
bool powered_on_at_load(const std::filesystem::path &directory);

}  // namespace sim
