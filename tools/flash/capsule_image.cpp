#include "tools/flash/capsule_image.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tavrin_flash {
namespace {

// {4A3CA68B-7723-48FB-803D-578CC1FEC44D} in its byte layout.
constexpr std::array<std::uint8_t, 16> kCapsuleGuid = {0x8B, 0xA6, 0x3C, 0x4A, 0x23, 0x77, 0xFB, 0x48,
                                                       0x80, 0x3D, 0x57, 0x8C, 0xC1, 0xFE, 0xC4, 0x4D};

void put(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> make_capsule(std::span<const std::uint8_t> rom) {
  std::vector<std::uint8_t> capsule(kCapsuleImageSize);
  write_capsule(rom, capsule);
  return capsule;
}

void write_capsule(std::span<const std::uint8_t> rom, std::span<std::uint8_t> capsule) {
  if (rom.size() != kRomImageSize) throw std::invalid_argument("a ROM image is 16 MB");
  if (capsule.size() != kCapsuleImageSize) throw std::invalid_argument("a capsule is 16 MB and its header");
  std::fill(capsule.begin(), capsule.begin() + kCapsuleHeaderSize, std::uint8_t{0});
  std::copy(kCapsuleGuid.begin(), kCapsuleGuid.end(), capsule.begin());
  put(capsule, kCapsuleHeaderSizeOffset, kCapsuleHeaderSize, 4);
  put(capsule, kCapsuleImageSizeOffset, kCapsuleImageSize, 4);
  put(capsule, kRomOffsetOffset, kCapsuleHeaderSize, 2);
  std::copy(rom.begin(), rom.end(), capsule.begin() + kCapsuleHeaderSize);
}

}  // namespace tavrin_flash
