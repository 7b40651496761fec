#include "tools/flash/progress_bar.h"

#include <cstring>
#include <iomanip>
#include <string>

namespace tavrin_flash {
namespace {

constexpr int kBarWidth = 40;
constexpr std::size_t kProgressOffsetField = 4;

struct RegionRange {
  unsigned region;
  std::uint32_t first;
  std::uint32_t end;
};

// region_of returns the first match, so 10 must stand before 9, whose range contains it: 0x565000
// gives 10, 0x561000 gives 9.
constexpr RegionRange kRegions[] = {
    {1, 0xF00000, 0x1000000}, {2, 0xD90000, 0xF00000}, {3, 0xCD0000, 0xD90000}, {4, 0x590000, 0x690000},
    {5, 0xCC0000, 0xCD0000},  {6, 0x500000, 0x560000}, {7, 0x690000, 0x6D0000}, {8, 0x6D0000, 0xCC0000},
    {10, 0x564000, 0x568000}, {9, 0x560000, 0x570000},
};

// The bar the library's callback reaches; one is shown at a time.
ProgressBar *shown = nullptr;

}  // namespace

unsigned region_of(std::uint32_t offset) {
  for (const RegionRange &range : kRegions) {
    if (offset >= range.first && offset < range.end) return range.region;
  }
  return 0;
}

ProgressBar::ProgressBar(std::ostream &out, bool terminal, std::int32_t total, const std::int32_t &remaining)
    : out_(out), terminal_(terminal), total_(total), remaining_(remaining) {
  shown = this;
}

ProgressBar::~ProgressBar() { shown = nullptr; }

std::uint64_t ProgressBar::callback() const { return reinterpret_cast<std::uint64_t>(&ProgressBar::receive); }

void ProgressBar::receive(void *record) {
  std::uint32_t offset;
  std::memcpy(&offset, static_cast<const char *>(record) + kProgressOffsetField, sizeof offset);
  if (shown) shown->draw(offset);
}

int ProgressBar::percent() const {
  const std::int32_t done = total_ - (remaining_ < 0 ? 0 : remaining_);
  return total_ > 0 ? static_cast<int>(100LL * std::min(done, total_) / total_) : 100;
}

void ProgressBar::draw(std::uint32_t offset) {
  const unsigned region = region_of(offset);
  if (terminal_) {
    const int filled = percent() * kBarWidth / 100;
    out_ << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, ' ') << "] ";
  } else if (region == last_region_) {
    return;
  }
  last_region_ = region;
  out_ << std::setw(3) << percent() << "%";
  if (region != 0) {
    out_ << "  region " << std::setw(2) << region << " at 0x" << std::hex << std::uppercase << std::setw(6)
         << std::setfill('0') << offset << std::setfill(' ') << std::dec;
  }
  if (terminal_) {
    out_ << std::flush;
    drawn_ = true;
  } else {
    out_ << '\n';
  }
}

void ProgressBar::finish(bool completed) {
  if (drawn_) out_ << '\n';
  drawn_ = false;
  if (terminal_ || last_region_ == 0) return;
  out_ << std::setw(3) << percent() << "%  " << (completed ? "done" : "failed") << '\n';
}

}  // namespace tavrin_flash
