#include "tools/flash/flash_library.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tools/cli/tool_library.h"

namespace tavrin_flash {
namespace {

constexpr const char *kLibraryName = TAVRIN_FLASH_LIBRARY_NAME;
constexpr std::size_t kLongestTextExport = 128;

using ImageFn = std::uint32_t (*)(void *capsule, std::uint64_t callback, std::uint32_t flags);
using GetImageFn = std::uint32_t (*)(void *buffer, std::uint32_t *size);

}  // namespace

FlashLibrary::FlashLibrary() : library_(cli::library_beside_tool(kLibraryName)) {}

void *FlashLibrary::symbol(const char *name) const {
  void *found = library_.symbol(name);
  if (!found) throw std::runtime_error(std::string(kLibraryName) + " exports no " + name);
  return found;
}

std::uint32_t FlashLibrary::check(void *capsule, std::uint64_t callback, std::uint32_t flags) const {
  return reinterpret_cast<ImageFn>(symbol("KAFU_check_bios_image"))(capsule, callback, flags);
}

std::uint32_t FlashLibrary::update(void *capsule, std::uint64_t callback, std::uint32_t flags) const {
  return reinterpret_cast<ImageFn>(symbol("KAFU_update_bios_firmware"))(capsule, callback, flags);
}

std::uint32_t FlashLibrary::get_image(void *buffer, std::uint32_t *size) const {
  return reinterpret_cast<GetImageFn>(symbol("KAFU_get_bios_image"))(buffer, size);
}

std::uint32_t &FlashLibrary::caller_id() const {
  return *static_cast<std::uint32_t *>(symbol("KAFU_caller_id"));
}

const std::int32_t &FlashLibrary::block_count() const {
  return *static_cast<const std::int32_t *>(symbol("KAFU_block_count"));
}

std::string FlashLibrary::message() const {
  std::string message = text("KAFU_message");
  message.erase(message.find_last_not_of(' ') + 1);
  return message;
}

std::string FlashLibrary::text(const char *name) const {
  const auto *bytes = static_cast<const char *>(symbol(name));
  // The copy ends at the first zero byte, or after 128 bytes if none comes earlier.
  return {bytes, strnlen(bytes, kLongestTextExport)};
}

std::uint32_t FlashLibrary::number(const char *name) const {
  return *static_cast<const std::uint32_t *>(symbol(name));
}

}  // namespace tavrin_flash
