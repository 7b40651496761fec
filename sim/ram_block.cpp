/*
 * Backs one block of RAM with an anonymous file and maps the whole of it for the block's own use.
 * guarded_view gives further views onto parts of the same file, taken first from the views that
 * release_view kept and otherwise mapped anew. The block owns the descriptor, the main mapping and
 * the kept views.
 */
#include "sim/ram_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {
namespace {

[[noreturn]] void fail(const char *what) { throw std::system_error(errno, std::generic_category(), what); }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReportsHiddenViews = true;
#elif defined(__has_feature)
constexpr bool kReportsHiddenViews = __has_feature(address_sanitizer);
#else
constexpr bool kReportsHiddenViews = false;
#endif

// The most views a block keeps: each takes three of the process's mappings.
constexpr std::size_t kKeptViews = 64;
constexpr std::size_t kPageSize = 4096;

std::size_t first_page(std::size_t offset) { return offset / kPageSize * kPageSize; }
// Offset 5000 with length 100 covers the pages from 4096 up to 8192, the end being exclusive.
std::size_t pages_end(std::size_t offset, std::size_t length) {
  return (offset + length + kPageSize - 1) / kPageSize * kPageSize;
}

}  // namespace

// The file's pages are zero until written, and only the pages a program
// touches take memory.
RamBlock::RamBlock(std::size_t size) : size_(size), descriptor_(memfd_create("board RAM", MFD_CLOEXEC)) {
  if (descriptor_ < 0) fail("RAM block");
  if (ftruncate(descriptor_, static_cast<off_t>(size)) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here by
    // hand.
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

std::unique_ptr<GuardedPages> RamBlock::guarded_view(std::size_t offset, std::size_t length,
                                                     bool shared_writes) {
  if (shared_writes) {
    for (auto kept = kept_views_.begin(); kept != kept_views_.end(); ++kept) {
      // Only the page span has to match; show then narrows the view to the exact bytes, so offset
      // 5000 starts 904 bytes into it.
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
  // A view that is not kept is destroyed on return, as this function owns it. A kept entry records
  // only its page span, and guarded_view gives it to requests for shared writes, so it has to be a
  // view of that kind.
  if (!kReportsHiddenViews || kept_views_.size() == kKeptViews) return;
  view->hide();
  kept_views_.push_back({first_page(offset), pages_end(offset, length), std::move(view)});
}

}  // namespace sim
