// The capsule that carries a 16 MB ROM image to the update library: the
// capsule header with its GUID, sizes and the ROM image's offset, then the
// image.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin_flash {

constexpr std::uint32_t kRomImageSize = 0x1000000;
constexpr std::uint32_t kCapsuleHeaderSize = 0x1000;
constexpr std::uint32_t kCapsuleImageSize = kCapsuleHeaderSize + kRomImageSize;
constexpr std::uint32_t kCapsuleHeaderSizeOffset = 16;
constexpr std::uint32_t kCapsuleImageSizeOffset = 24;
constexpr std::uint32_t kRomOffsetOffset = 28;

// The capsule around the ROM image, which follows the header; a ROM of
// another size throws std::invalid_argument.
std::vector<std::uint8_t> make_capsule(std::span<const std::uint8_t> rom);

// The same capsule written over kCapsuleImageSize bytes that the caller
// holds; a ROM or a capsule of another size throws std::invalid_argument.
void write_capsule(std::span<const std::uint8_t> rom, std::span<std::uint8_t> capsule);

}  // namespace tavrin_flash
