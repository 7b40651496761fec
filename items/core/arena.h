// The static 4 MB arena that every item is built in.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t kItemArenaSize = 0x400000;
// Blocks are padded to the alignment of the item classes.
constexpr std::uint32_t kItemBlockAlignment = alignof(void *);

// Hands out the next block of the arena, or null once a request has run past
// its end; after the first failure every later request fails too.
void *AllocateItemBlock(std::uint32_t size);
