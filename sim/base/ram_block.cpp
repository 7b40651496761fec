#include "sim/base/ram_block.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "sim/base/spare_pool.h"

namespace sim {
namespace {

[[noreturn]] void fail(const char *what) { throw std::system_error(errno, std::generic_category(), what); }

// The most views a block keeps: each takes three of the process's mappings.
constexpr std::size_t kKeptViews = 64;

// The blocks put aside for later boards. Never destroyed: the process's
// last board goes after every other static.
SparePool<RamBlock> &spare_blocks() {
  // A board's low memory and its allocation pool, and a test's own RAM
  // beside them.
  constexpr std::size_t kSpareBlocks = 4;
  static auto *spare = new SparePool<RamBlock>(kSpareBlocks);
  return *spare;
}

std::size_t first_page(std::size_t offset) { return offset / kHostPageSize * kHostPageSize; }
std::size_t pages_end(std::size_t offset, std::size_t length) {
  return (offset + length + kHostPageSize - 1) / kHostPageSize * kHostPageSize;
}

}  // namespace

// The file's pages are zero until written, and only the pages a program
// touches take memory.
RamBlock::RamBlock(std::size_t size) : size_(size), descriptor_(memfd_create("board RAM", MFD_CLOEXEC)) {
  if (descriptor_ < 0) fail("RAM block");
  if (ftruncate(descriptor_, static_cast<off_t>(size)) != 0) {
    close(descriptor_);
    fail("RAM block");
  }
  void *bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, 0);
  if (bytes == MAP_FAILED) {
    close(descriptor_);
    fail("RAM block");
  }
  bytes_ = static_cast<std::uint8_t *>(bytes);
}

RamBlock::~RamBlock() {
  munmap(bytes_, size_);
  close(descriptor_);
}

std::unique_ptr<RamBlock> RamBlock::zero_filled(std::size_t size) {
  std::unique_ptr<RamBlock> spare =
      spare_blocks().take([size](const RamBlock &block) { return block.size() == size; });
  return spare ? std::move(spare) : std::make_unique<RamBlock>(size);
}

void RamBlock::put_aside(std::unique_ptr<RamBlock> block) {
  spare_blocks().keep(std::move(block), [](RamBlock &kept) { kept.clear(); });
}

// The pages of the memory file that are in memory are cleared in place, so
// that the next board does not fault them in again. Only when the file
// holds more pages than that (the system moved some out of memory) are its
// runs of data looked for and cleared as well.
void RamBlock::clear() {
  constexpr std::size_t kBlockUnit = 512;  // the unit of st_blocks
  std::vector<unsigned char> in_memory((size_ + kHostPageSize - 1) / kHostPageSize);
  if (mincore(bytes_, size_, in_memory.data()) != 0) fail("RAM block");
  std::size_t cleared = 0;
  for (std::size_t page = 0; page < in_memory.size();) {
    std::size_t end = page;
    while (end < in_memory.size() && (in_memory[end] & 1) != 0) ++end;
    if (end > page) {
      std::memset(bytes_ + page * kHostPageSize, 0,
                  std::min(end * kHostPageSize, size_) - page * kHostPageSize);
      cleared += end - page;
      page = end;
    } else {
      ++page;
    }
  }
  struct stat file {};
  if (fstat(descriptor_, &file) != 0) fail("RAM block");
  if (static_cast<std::size_t>(file.st_blocks) * kBlockUnit <= cleared * kHostPageSize) return;
  off_t at = 0;
  while ((at = lseek(descriptor_, at, SEEK_DATA)) >= 0) {
    const off_t end = lseek(descriptor_, at, SEEK_HOLE);
    if (end < 0) fail("RAM block");
    std::memset(bytes_ + at, 0, static_cast<std::size_t>(end - at));
    at = end;
  }
  if (errno != ENXIO) fail("RAM block");
}

std::unique_ptr<GuardedPages> RamBlock::guarded_view(std::size_t offset, std::size_t length,
                                                     bool shared_writes) {
  if (shared_writes) {
    for (auto kept = kept_views_.begin(); kept != kept_views_.end(); ++kept) {
      if (kept->first_page != first_page(offset) || kept->end != pages_end(offset, length)) continue;
      std::unique_ptr<GuardedPages> view = std::move(kept->view);
      kept_views_.erase(kept);
      view->show(offset - first_page(offset), length);
      return view;
    }
  }
  return GuardedPages::of_file(descriptor_, offset, length, shared_writes);
}

void RamBlock::release_view(std::size_t offset, std::size_t length, std::unique_ptr<GuardedPages> view) {
  if (!GuardedPages::kHiddenUseReported || kept_views_.size() == kKeptViews) return;
  view->hide();
  kept_views_.push_back({first_page(offset), pages_end(offset, length), std::move(view)});
}

}  // namespace sim
