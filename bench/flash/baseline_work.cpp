#include "bench/flash/baseline_work.h"

#include <algorithm>
#include <cstring>

#include "flash/flash_access.h"
#include "flash/flash_regions.h"
#include "sim/devices/flash/flash_device.h"

namespace flash_bench {
namespace {

constexpr std::uint8_t kSmiEraseBlock = 0x22;
constexpr std::uint8_t kSmiWriteBlock = 0x23;

// Keeps a result that nothing reads from being optimised away.
volatile int compared_sink;

}  // namespace

std::vector<BlockRange> update_block_ranges() {
  std::vector<BlockRange> ranges;
  for (const flash::RegionPart &part : flash::kEarlyErase) ranges.push_back({part.offset, part.size, false});
  for (const flash::FlashRegion &region : flash::kFlashRegions) {
    if (region.compared_length != 0) continue;
    for (unsigned part = 0; part < region.part_count; ++part) {
      ranges.push_back({region.parts[part].offset, region.parts[part].size, true});
    }
  }
  ranges.push_back({flash::kRecordStoreOffset, flash::kRecordStoreSize, true});
  return ranges;
}

std::size_t blocks_in(const std::vector<BlockRange> &ranges, bool programmed_only) {
  std::size_t blocks = 0;
  for (const BlockRange &range : ranges) {
    if (range.programmed || !programmed_only) blocks += range.size / flash::kFlashBlockSize;
  }
  return blocks;
}

bool log_shows_erases_and_programs(sim::Board &board, const std::vector<BlockRange> &ranges) {
  std::size_t erases = 0;
  std::size_t writes = 0;
  for (const sim::SmiWrite &smi : board.log().of<sim::SmiWrite>()) {
    erases += smi.value == kSmiEraseBlock ? 1 : 0;
    writes += smi.value == kSmiWriteBlock ? 1 : 0;
  }
  return erases == blocks_in(ranges, false) && writes == blocks_in(ranges, true);
}

std::size_t compared_bytes() {
  std::size_t compared = 0;
  for (const flash::FlashRegion &region : flash::kFlashRegions) compared += region.compared_length;
  return compared;
}

void compare_and_program(const std::uint8_t *image, sim::FlashDevice &flash,
                         const std::vector<BlockRange> &ranges) {
  const std::uint8_t *running = flash.bytes().data();
  for (const flash::FlashRegion &region : flash::kFlashRegions) {
    const std::uint32_t offset = region.parts[0].offset;
    compared_sink = std::memcmp(image + offset, running + offset, region.compared_length);
  }
  for (const BlockRange &range : ranges) {
    for (std::uint32_t block = range.offset; block < range.offset + range.size;
         block += flash::kFlashBlockSize) {
      flash.erase(block, flash::kFlashBlockSize);
      if (range.programmed) flash.program(block, {image + block, flash::kFlashBlockSize});
    }
  }
}

void staged_copy(const std::vector<std::uint8_t> &capsule, std::uint8_t *staging, std::uint8_t *store) {
  for (std::size_t offset = 0; offset < capsule.size(); offset += kStagingChunkSize) {
    const std::size_t length = std::min(kStagingChunkSize, capsule.size() - offset);
    std::memcpy(staging, capsule.data() + offset, length);
    // The staging buffer is written whole before it is read.
    asm volatile("" : : : "memory");
    std::memcpy(store + offset, staging, length);
  }
  asm volatile("" : : : "memory");
}

PageBuffer::PageBuffer(std::size_t size)
    : bytes_(static_cast<std::uint8_t *>(::operator new(size, kPageAlignment))) {
  std::memset(bytes_, 0, size);
}

PageBuffer::~PageBuffer() { ::operator delete(bytes_, kPageAlignment); }

}  // namespace flash_bench
