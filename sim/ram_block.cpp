#include "sim/ram_block.h"

#include <atomic>
#include <cstring>
#include <map>
#include <new>

#include "sim/huge_pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TAVRIN_POISON(bytes, size) ASAN_POISON_MEMORY_REGION(bytes, size)
#define TAVRIN_UNPOISON(bytes, size) ASAN_UNPOISON_MEMORY_REGION(bytes, size)
#else
#define TAVRIN_POISON(bytes, size) static_cast<void>(0)
#define TAVRIN_UNPOISON(bytes, size) static_cast<void>(0)
#endif

namespace sim {
namespace {

constexpr std::align_val_t kPageAlignment{4096};

// The memory of destroyed blocks, by size, until a new block takes it.
class KeptMemory {
 public:
  std::uint8_t *take(std::size_t size) {
    const Guard guard(busy_);
    auto kept = blocks_.find(size);
    if (kept == blocks_.end()) return nullptr;
    std::uint8_t *bytes = kept->second;
    blocks_.erase(kept);
    TAVRIN_UNPOISON(bytes, size);
    return bytes;
  }

  void keep(std::size_t size, std::uint8_t *bytes) {
    TAVRIN_POISON(bytes, size);
    const Guard guard(busy_);
    blocks_.emplace(size, bytes);
  }

 private:
  // A spin lock: it is taken while the process exits too, as static boards
  // are destroyed, and needs nothing of the thread library.
  class Guard {
   public:
    explicit Guard(std::atomic_flag &busy) : busy_(busy) {
      while (busy_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Guard() { busy_.clear(std::memory_order_release); }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

   private:
    std::atomic_flag &busy_;
  };

  std::atomic_flag busy_;
  std::multimap<std::size_t, std::uint8_t *> blocks_;
};

// Never destroyed: boards that static objects own give their memory back
// while the process exits.
KeptMemory &kept_memory() {
  static KeptMemory *kept = new KeptMemory;
  return *kept;
}

std::align_val_t alignment_of(std::size_t size) {
  return size >= kHugePageSize ? std::align_val_t{kHugePageSize} : kPageAlignment;
}

std::uint8_t *new_bytes(std::size_t size) {
  if (std::uint8_t *kept = kept_memory().take(size)) return kept;
  auto *bytes = static_cast<std::uint8_t *>(::operator new(size, alignment_of(size)));
  advise_huge_pages(bytes, size);
  return bytes;
}

}  // namespace

RamBlock::RamBlock(std::size_t size) : size_(size), bytes_(new_bytes(size)) { std::memset(bytes_, 0, size); }

RamBlock::~RamBlock() { kept_memory().keep(size_, bytes_); }

}  // namespace sim
