// The capsule the caller hands over: a 28-byte capsule header, the offset
// of the 16 MB ROM image at byte 28, and the image itself.
#pragma once

#include <cstdint>

#include "flash/flash_access.h"

namespace flash {

constexpr unsigned char kCapsuleGuid[16] = {0x8B, 0xA6, 0x3C, 0x4A, 0x23, 0x77, 0xFB, 0x48,
                                            0x80, 0x3D, 0x57, 0x8C, 0xC1, 0xFE, 0xC4, 0x4D};
constexpr std::uint32_t kCapsuleHeaderSize = 0x1000;
constexpr std::uint32_t kCapsuleImageSize = 0x1001000;

struct CapsuleHeader {
  unsigned char guid[16];
  std::uint32_t header_size;
  std::uint32_t flags;
  std::uint32_t image_size;
  std::uint16_t rom_offset;
};
static_assert(__builtin_offsetof(CapsuleHeader, header_size) == 16);
static_assert(__builtin_offsetof(CapsuleHeader, image_size) == 24);
static_assert(__builtin_offsetof(CapsuleHeader, rom_offset) == 28);

// The highest rom_offset whose image of the whole flash still lies inside
// the capsule image.
constexpr std::uint32_t kHighestRomOffset = kCapsuleImageSize - kFlashSize;

}  // namespace flash
