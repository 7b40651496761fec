// What the flash benchmarks of both builds share: the plain work of the
// baselines (a staged copy of the capsule; the memcmp and the erases and
// programs that an update over an identical image makes), and page-aligned
// buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "sim/board/board.h"

namespace flash_bench {

constexpr std::uint32_t kClassOneCaller = 0x0100;

// A range of the flash that the update erases, and programs too if asked.
struct BlockRange {
  std::uint32_t offset;
  std::uint32_t size;
  bool programmed;
};

// The erases and programs of an update over an identical image, from the
// library's region table: the early erase, the regions it never compares,
// and the record store.
std::vector<BlockRange> update_block_ranges();

std::size_t blocks_in(const std::vector<BlockRange> &ranges, bool programmed_only);

// Whether the board's log since it was cleared holds the erases and
// programs of the ranges, no more and no fewer.
bool log_shows_erases_and_programs(sim::Board &board, const std::vector<BlockRange> &ranges);

// The bytes of the regions that the library compares.
std::size_t compared_bytes();

// The baseline of an update over an identical image, once: a memcmp of the
// regions the library compares, then the update's erases and programs made
// on the board's flash directly.
void compare_and_program(const std::uint8_t *image, sim::FlashDevice &flash,
                         const std::vector<BlockRange> &ranges);

// A staged copy of the capsule, which is how it reaches the firmware:
// 64 KB chunks into a staging buffer of that size, then into a store of
// the capsule's size.
void staged_copy(const std::vector<std::uint8_t> &capsule, std::uint8_t *staging, std::uint8_t *store);
constexpr std::size_t kStagingChunkSize = 0x10000;

// Page-aligned memory, as the firmware's shared buffers and its capsule
// store are: the alignment of a copy's ends changes its speed.
class PageBuffer {
 public:
  explicit PageBuffer(std::size_t size);
  ~PageBuffer();
  PageBuffer(const PageBuffer &) = delete;
  PageBuffer &operator=(const PageBuffer &) = delete;

  std::uint8_t *data() const { return bytes_; }

 private:
  static constexpr std::align_val_t kPageAlignment{0x1000};
  std::uint8_t *bytes_;
};

}  // namespace flash_bench
