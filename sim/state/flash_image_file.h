// The flash's contents in the board directory: one 16 MB image file beside
// the state file, so that an update survives until the next run.
#pragma once

#include <filesystem>
#include <string_view>

#include "sim/devices/flash/flash_device.h"
#include "sim/state/directory_commit.h"

namespace sim {

constexpr std::string_view kFlashImageFileName = "flash.bin";

// Loads the directory's flash image into the flash; without a file the
// flash keeps the reference image. A file of another size throws
// std::runtime_error naming it.
void load_flash_image(const std::filesystem::path &directory, FlashDevice &flash);
// Writes the flash to the directory's image file, replacing it whole as a
// part of the commit.
void save_flash_image(DirectoryCommit &commit, FlashDevice &flash);

}  // namespace sim
