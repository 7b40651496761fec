// The C library functions a board library's Windows DLL needs, since it links
// no C runtime: the memory functions that the code and the compiler call.
//
// memcpy, memset, memcmp and memchr work in whole blocks: 16-byte SSE2
// registers where the processor has them (every x86-64 one), machine words
// otherwise. A call of at least one block handles its first and last block
// with unaligned accesses, which may overlap the body, and the body between
// them in blocks aligned on the destination (the left operand for memcmp,
// the source for memchr), four at a time where the bytes need no scan; a
// shorter call goes byte by byte. Copies and fills of 1 KB or more are the
// processor's string moves, and memcmp's body compares in AVX2 registers
// where it can (wide_compare.h). This file is compiled so that its loops
// stay loops, and the build checks that its object calls none of the four.
#include <cstddef>
#include <cstdint>

#include "common/wide_compare.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
using Block = __m128i;

Block load(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const Block *>(at)); }
void store(unsigned char *at, Block block) { _mm_storeu_si128(reinterpret_cast<Block *>(at), block); }
Block splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
// All ones in each byte where the two blocks agree.
Block agreement(Block a, Block b) { return _mm_cmpeq_epi8(a, b); }
Block both(Block a, Block b) { return _mm_and_si128(a, b); }
bool all_agree(Block agreed) { return _mm_movemask_epi8(agreed) == 0xffff; }
bool holds(Block block, Block filled) { return _mm_movemask_epi8(_mm_cmpeq_epi8(block, filled)) != 0; }
#else
using Block = std::uintptr_t;

// Copies of a constant size compile to single moves, not calls.
Block load(const unsigned char *at) {
  Block block;
  __builtin_memcpy(&block, at, sizeof block);
  return block;
}
void store(unsigned char *at, Block block) { __builtin_memcpy(at, &block, sizeof block); }
Block splat(unsigned char byte) { return static_cast<Block>(byte) * (~Block{0} / 0xff); }
Block agreement(Block a, Block b) { return ~(a ^ b); }
Block both(Block a, Block b) { return a & b; }
bool all_agree(Block agreed) { return agreed == ~Block{0}; }
// A word holds the byte where the word less the byte everywhere has a zero
// byte: subtracting one from each byte borrows into its top bit only there.
bool holds(Block block, Block filled) {
  constexpr Block kOnes = ~Block{0} / 0xff;
  const Block zero_where_equal = block ^ filled;
  return ((zero_where_equal - kOnes) & ~zero_where_equal & (kOnes << 7)) != 0;
}
#endif

bool same(Block a, Block b) { return all_agree(agreement(a, b)); }

// From this size on, copies and fills are the processor's string moves,
// which move whole cache lines at a time on the processors that run these
// DLLs and are faster than any loop of blocks.
constexpr std::size_t kStringMoveFrom = 1024;

void string_copy(unsigned char *to, const unsigned char *from, std::size_t count) {
  asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
}

void string_fill(unsigned char *to, unsigned char byte, std::size_t count) {
  asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(byte) : "memory");
}

constexpr std::size_t kBlock = sizeof(Block);
constexpr std::size_t kBlocksPerStep = 4;
constexpr std::size_t kStep = kBlock * kBlocksPerStep;

// How far `at` is from the next block boundary, 1 to kBlock bytes: the head
// block covers those bytes, and the aligned body starts after them.
std::size_t to_next_boundary(const unsigned char *at) {
  return kBlock - (reinterpret_cast<std::uintptr_t>(at) & (kBlock - 1));
}

// The first byte of the block that is the byte; the block holds one.
const unsigned char *byte_in_block(const unsigned char *at, unsigned char byte) {
  while (*at != byte) ++at;
  return at;
}

int byte_order(unsigned char a, unsigned char b) { return a < b ? -1 : 1; }

// The sign of the first differing byte's difference within one block.
int block_order(const unsigned char *a, const unsigned char *b) {
  std::size_t at = 0;
  while (a[at] == b[at]) ++at;
  return byte_order(a[at], b[at]);
}

}  // namespace

extern "C" {

void *memcpy(void *destination, const void *source, std::size_t count) {
  auto *to = static_cast<unsigned char *>(destination);
  const auto *from = static_cast<const unsigned char *>(source);
  if (count < kBlock) {
    for (std::size_t at = 0; at < count; ++at) to[at] = from[at];
    return destination;
  }
  if (count >= kStringMoveFrom) {
    string_copy(to, from, count);
    return destination;
  }
  const Block last = load(from + count - kBlock);
  store(to, load(from));
  std::size_t at = to_next_boundary(to);
  for (; at + kStep <= count; at += kStep) {
    for (std::size_t block = 0; block < kStep; block += kBlock)
      store(to + at + block, load(from + at + block));
  }
  for (; at + kBlock <= count; at += kBlock) store(to + at, load(from + at));
  store(to + count - kBlock, last);
  return destination;
}

void *memset(void *destination, int value, std::size_t count) {
  auto *to = static_cast<unsigned char *>(destination);
  const auto byte = static_cast<unsigned char>(value);
  if (count < kBlock) {
    for (std::size_t at = 0; at < count; ++at) to[at] = byte;
    return destination;
  }
  if (count >= kStringMoveFrom) {
    string_fill(to, byte, count);
    return destination;
  }
  const Block filled = splat(byte);
  store(to, filled);
  std::size_t at = to_next_boundary(to);
  for (; at + kStep <= count; at += kStep) {
    for (std::size_t block = 0; block < kStep; block += kBlock) store(to + at + block, filled);
  }
  for (; at + kBlock <= count; at += kBlock) store(to + at, filled);
  store(to + count - kBlock, filled);
  return destination;
}

int memcmp(const void *left, const void *right, std::size_t count) {
  const auto *a = static_cast<const unsigned char *>(left);
  const auto *b = static_cast<const unsigned char *>(right);
  if (count < kBlock) {
    for (std::size_t at = 0; at < count; ++at) {
      if (a[at] != b[at]) return byte_order(a[at], b[at]);
    }
    return 0;
  }
  if (!same(load(a), load(b))) return block_order(a, b);
  std::size_t at = to_next_boundary(a);
  if (windows_runtime::wide_compare_available()) at = windows_runtime::wide_agreeing_steps(a, b, at, count);
  for (; at + kStep <= count; at += kStep) {
    Block agreed = agreement(load(a + at), load(b + at));
#pragma GCC unroll 4
    for (std::size_t block = kBlock; block < kStep; block += kBlock) {
      agreed = both(agreed, agreement(load(a + at + block), load(b + at + block)));
    }
    if (!all_agree(agreed)) break;
  }
  for (; at + kBlock <= count; at += kBlock) {
    if (!same(load(a + at), load(b + at))) return block_order(a + at, b + at);
  }
  const std::size_t last = count - kBlock;
  return same(load(a + last), load(b + last)) ? 0 : block_order(a + last, b + last);
}

void *memchr(const void *source, int value, std::size_t count) {
  const auto *from = static_cast<const unsigned char *>(source);
  const auto byte = static_cast<unsigned char>(value);
  if (count < kBlock) {
    for (std::size_t at = 0; at < count; ++at) {
      if (from[at] == byte) return const_cast<unsigned char *>(from + at);
    }
    return nullptr;
  }
  const Block filled = splat(byte);
  if (holds(load(from), filled)) return const_cast<unsigned char *>(byte_in_block(from, byte));
  std::size_t at = to_next_boundary(from);
  for (; at + kBlock <= count; at += kBlock) {
    if (holds(load(from + at), filled)) return const_cast<unsigned char *>(byte_in_block(from + at, byte));
  }
  const unsigned char *last = from + count - kBlock;
  return holds(load(last), filled) ? const_cast<unsigned char *>(byte_in_block(last, byte)) : nullptr;
}

std::size_t strlen(const char *text) {
  std::size_t length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  return length;
}
}
