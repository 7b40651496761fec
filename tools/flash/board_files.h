// The virtual board behind tavrin-flash, loaded from its board directory.
// Only a command that changed the board writes it back: its state file and
// its flash image.
#pragma once

#include <filesystem>

namespace tavrin_flash {

void start_board(const std::filesystem::path &directory, bool capsule_service);
void keep_board(const std::filesystem::path &directory);

}  // namespace tavrin_flash
