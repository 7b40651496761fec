#include "sim/state/flash_image_file.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "sim/state/file_io.h"

namespace sim {

void load_flash_image(const std::filesystem::path &directory, FlashDevice &flash) {
  const std::filesystem::path file = directory / kFlashImageFileName;
  std::optional<std::string> bytes = read_file_if_present(file);
  // No saved image is a normal start, not an error.
  if (!bytes) return;
  if (bytes->size() != kFlashSize) throw std::runtime_error(file.string() + ": not a 16 MB flash image");
  flash.load(std::span(reinterpret_cast<const std::uint8_t *>(bytes->data()), bytes->size()));
}

void save_flash_image(DirectoryCommit &commit, FlashDevice &flash) {
  const std::span<const std::uint8_t> bytes = flash.contents();
  commit.stage(kFlashImageFileName,
               std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

}  // namespace sim
