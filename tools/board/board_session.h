// What every command does around its own work: loads the virtual board from
// its directory, then the item library; runs the work on the catalogue;
// unloads the library and saves what the board changed, as it would stay
// across a reboot, with the faults it saw. A command that changed nothing
// writes nothing, so one that only reads works on a read-only directory,
// and two commands at once keep each other's changes
// (sim/state/board_directory.h). The board is built as its board file
// describes it (sim/state/board_file.h).
#pragma once

#include <filesystem>
#include <functional>

#include "host/catalogue.h"

namespace tool {

// Returns the work's exit status. When the work throws, the board is not
// saved; when the board's state file is broken, nothing runs.
int on_loaded_board(const std::filesystem::path &board, const std::filesystem::path &library,
                    const std::function<int(const host::Catalogue &)> &work);

// The same for a command that reports a write: what the work prints to
// standard output and error is held until the board is saved, and dropped
// when the save fails, so that a success, or when a saved value takes
// effect, is printed only once it is kept.
int on_saved_board(const std::filesystem::path &board, const std::filesystem::path &library,
                   const std::function<int(const host::Catalogue &)> &work);

}  // namespace tool
