// Hands out page-aligned, contiguous runs of one physical range, first fit.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace sim {

class PageAllocator {
 public:
  static constexpr std::uint64_t kPageSize = 4096;

  PageAllocator(std::uint64_t base, std::uint64_t size) : base_(base), end_(base + size) {}

  // The physical address of `size` bytes (rounded up to whole pages), or
  // none when no gap is large enough.
  std::optional<std::uint64_t> allocate(std::uint64_t size);
  void release(std::uint64_t physical);

 private:
  std::uint64_t base_;
  std::uint64_t end_;
  std::map<std::uint64_t, std::uint64_t> taken_;  // physical address -> rounded size
};

}  // namespace sim
