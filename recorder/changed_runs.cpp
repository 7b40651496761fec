#include "recorder/changed_runs.h"

#include <algorithm>
#include <cstring>

namespace recorder {
namespace {

// Equal bytes between two changes shorter than this cost less inside one
// run than a run's own offset and length.
constexpr std::size_t kShortestGap = 16;
// Equal stretches are skipped a block at a time.
constexpr std::size_t kBlock = 64;

// The first offset at or after `from` where the two differ, or their size.
std::size_t next_change(std::span<const std::uint8_t> recorded, std::span<const std::uint8_t> now,
                        std::size_t from) {
  while (from < now.size()) {
    const std::size_t block = std::min(kBlock, now.size() - from);
    if (std::memcmp(recorded.data() + from, now.data() + from, block) != 0) {
      while (recorded[from] == now[from]) ++from;
      return from;
    }
    from += block;
  }
  return now.size();
}

}  // namespace

std::vector<ByteRun> changed_runs(std::span<const std::uint8_t> recorded, std::span<const std::uint8_t> now) {
  std::vector<ByteRun> runs;
  std::size_t at = next_change(recorded, now, 0);
  while (at < now.size()) {
    const std::size_t start = at;
    std::size_t end = at + 1;
    for (;;) {
      while (end < now.size() && recorded[end] != now[end]) ++end;
      const std::size_t next = next_change(recorded, now, end);
      if (next == now.size() || next - end >= kShortestGap) {
        at = next;
        break;
      }
      end = next + 1;
    }
    runs.push_back({start, end - start});
  }
  return runs;
}

}  // namespace recorder
