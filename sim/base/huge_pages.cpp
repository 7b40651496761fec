/*
 * Rounds a buffer inward to huge-page boundaries and passes the rest to madvise on Linux;
 * elsewhere it does nothing.
 */
#include "sim/base/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sim {

void advise_huge_pages([[maybe_unused]] void *bytes, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only the whole huge pages inside the buffer.
  const auto start = reinterpret_cast<std::uintptr_t>(bytes);
  // The start goes up and the end down: 4 MiB from address 1 MiB leaves 2 MiB to 4 MiB.
  const std::uintptr_t first = (start + kHugePageSize - 1) & ~(kHugePageSize - 1);
  const std::uintptr_t end = (start + size) & ~(kHugePageSize - 1);
  if (first < end) madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#endif
}

}  // namespace sim
