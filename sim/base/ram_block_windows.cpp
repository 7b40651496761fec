/*
 * Backs RAM with page-aligned heap memory in place of a memory file: each zero-filled block is a
 * new one, nothing is pooled, and asking for a guarded view throws.
 */
#include <cstring>
#include <new>
#include <stdexcept>

#include "sim/base/ram_block.h"

namespace sim {
namespace {

constexpr std::align_val_t kPageAlignment{4096};

}  // namespace

RamBlock::RamBlock(std::size_t size)
    : bytes_(static_cast<std::uint8_t *>(::operator new(size, kPageAlignment))), size_(size) {
  std::memset(bytes_, 0, size);
}

// Memory from the aligned operator new must go back through the delete of the same alignment.
RamBlock::~RamBlock() { ::operator delete(bytes_, kPageAlignment); }

std::unique_ptr<RamBlock> RamBlock::zero_filled(std::size_t size) { return std::make_unique<RamBlock>(size); }

// The block arrives by value, so it is freed when the call ends.
void RamBlock::put_aside(std::unique_ptr<RamBlock>) {}

std::unique_ptr<GuardedPages> RamBlock::guarded_view(std::size_t, std::size_t, bool) {
  throw std::logic_error("guarded mappings need a POSIX host");
}

void RamBlock::release_view(std::size_t, std::size_t, std::unique_ptr<GuardedPages>) {}

}  // namespace sim
