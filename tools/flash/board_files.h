// The virtual board behind tavrin-flash, loaded from its board directory.
// Only a command that changed the board writes it back: its state file and
// its flash image.
#pragma once

#include <filesystem>

namespace tavrin_flash {

void start_board(const std::filesystem::path &directory, bool capsule_service);
void keep_board(const std::filesystem::path &directory);
// Only the faults the board saw, into the directory's record, for a command
// that changed the board but must not keep it (a failed update).
void keep_faults(const std::filesystem::path &directory);

}  // namespace tavrin_flash
