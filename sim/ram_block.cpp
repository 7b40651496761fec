/*
 * Takes zeroed storage from the aligned operator new and frees it with the same alignment, as the
 * language requires.
 */
#include "sim/ram_block.h"

#include <cstring>
#include <new>

namespace sim {
namespace {

constexpr std::align_val_t kPageAlignment{4096};

}  // namespace

RamBlock::RamBlock(std::size_t size)
    : bytes_(static_cast<std::uint8_t *>(::operator new(size, kPageAlignment))) {
  std::memset(bytes_, 0, size);
}

RamBlock::~RamBlock() { ::operator delete(bytes_, kPageAlignment); }

}  // namespace sim
