/*
 * Cuts blocks in order from one static array and never takes any back; a single counter holds the
 * position.
 */
#include "items/core/arena.h"

namespace {

// Any count past the arena's end marks it as exhausted for good.
constexpr std::uint32_t kArenaExhausted = kItemArenaSize + 1;

alignas(kItemBlockAlignment) unsigned char g_itemArena[kItemArenaSize];
std::uint32_t g_bytesHandedOut;

std::uint32_t PaddedSize(std::uint32_t size) {
  // With an alignment of 8, size 13 gets 3 bytes; the outer remainder turns 8 into 0 for size 16.
  const std::uint32_t padding = (kItemBlockAlignment - size % kItemBlockAlignment) % kItemBlockAlignment;
  return size > kItemArenaSize ? kArenaExhausted : size + padding;
}

}  // namespace

void *AllocateItemBlock(std::uint32_t size) {
  const std::uint32_t start = g_bytesHandedOut;
  const std::uint32_t padded = PaddedSize(size);
  // Testing start first keeps the subtraction from wrapping once the arena is exhausted.
  const bool fits = start <= kItemArenaSize && padded <= kItemArenaSize - start;
  g_bytesHandedOut = fits ? start + padded : kArenaExhausted;
  return fits ? g_itemArena + start : nullptr;
}
