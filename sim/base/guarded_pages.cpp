#include "sim/base/guarded_pages.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "sim/base/spare_pool.h"

namespace sim {
namespace {

std::size_t whole_pages(std::size_t bytes) {
  return (bytes + kHostPageSize - 1) / kHostPageSize * kHostPageSize;
}

// An inaccessible range of `size` bytes with one page to spare on each side.
std::uint8_t *reserve(std::size_t size) {
  void *reserved = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "guarded pages");
  return static_cast<std::uint8_t *>(reserved);
}

[[noreturn]] void fail_and_release(std::uint8_t *reserved, std::size_t size) {
  const int error = errno;
  munmap(reserved, size);
  throw std::system_error(error, std::generic_category(), "guarded pages");
}

// The runs put aside. Never destroyed: the process's last board, whose
// mappings put their runs aside, goes after every other static.
SparePool<GuardedPages> &kept_runs() {
  // Each run takes three of the process's mappings.
  constexpr std::size_t kKeptRuns = 64;
  static auto *kept = new SparePool<GuardedPages>(kKeptRuns);
  return *kept;
}

}  // namespace

GuardedPages::GuardedPages(std::uint8_t *reserved, std::size_t reserved_size, std::uint8_t *data,
                           std::size_t length)
    : reserved_(reserved), reserved_size_(reserved_size), data_(data), length_(length) {
  poison_edges();
}

// The bytes that share the first and the last page with the run.
void GuardedPages::poison_edges() {
  std::uint8_t *first_page = reserved_ + kHostPageSize;
  std::uint8_t *end = data_ + length_;
  ASAN_POISON_MEMORY_REGION(first_page, static_cast<std::size_t>(data_ - first_page));
  ASAN_POISON_MEMORY_REGION(end, static_cast<std::size_t>(reserved_ + reserved_size_ - kHostPageSize - end));
}

void GuardedPages::hide() {
  ASAN_POISON_MEMORY_REGION(reserved_ + kHostPageSize, reserved_size_ - 2 * kHostPageSize);
}

void GuardedPages::show(std::size_t within, std::size_t length) {
  ASAN_UNPOISON_MEMORY_REGION(reserved_ + kHostPageSize, reserved_size_ - 2 * kHostPageSize);
  data_ = reserved_ + kHostPageSize + within;
  length_ = length;
  poison_edges();
}

GuardedPages::~GuardedPages() {
  // The address range goes back to the system, which may hand it out again.
  ASAN_UNPOISON_MEMORY_REGION(reserved_ + kHostPageSize, reserved_size_ - 2 * kHostPageSize);
  munmap(reserved_, reserved_size_);
}

std::unique_ptr<GuardedPages> GuardedPages::anonymous(std::size_t length) {
  const std::size_t pages = whole_pages(length == 0 ? 1 : length);
  const std::size_t size = pages + 2 * kHostPageSize;
  if (std::unique_ptr<GuardedPages> run = take_kept(size)) {
    std::uint8_t *first_page = run->reserved_ + kHostPageSize;
    ASAN_UNPOISON_MEMORY_REGION(first_page, pages);
    std::memset(first_page, 0, pages);
    run->show(pages - length, length);
    return run;
  }
  std::uint8_t *reserved = reserve(size);
  if (mprotect(reserved + kHostPageSize, pages, PROT_READ | PROT_WRITE) != 0)
    fail_and_release(reserved, size);
  std::uint8_t *data = reserved + kHostPageSize + pages - length;
  return std::unique_ptr<GuardedPages>(new GuardedPages(reserved, size, data, length));
}

std::unique_ptr<GuardedPages> GuardedPages::take_kept(std::size_t reserved_size) {
  return kept_runs().take(
      [reserved_size](const GuardedPages &run) { return run.reserved_size_ == reserved_size; });
}

void GuardedPages::put_aside(std::unique_ptr<GuardedPages> run) {
  if (kHiddenUseReported) kept_runs().keep(std::move(run), [](GuardedPages &kept) { kept.hide(); });
}

std::unique_ptr<GuardedPages> GuardedPages::of_file(int descriptor, std::uint64_t offset, std::size_t length,
                                                    bool shared_writes) {
  const std::uint64_t first = offset / kHostPageSize * kHostPageSize;
  const std::size_t within = static_cast<std::size_t>(offset - first);
  const std::size_t pages = whole_pages(within + length);
  const std::size_t size = pages + 2 * kHostPageSize;
  std::uint8_t *reserved = reserve(size);
  const int sharing = shared_writes ? MAP_SHARED : MAP_PRIVATE;
  if (mmap(reserved + kHostPageSize, pages, PROT_READ | PROT_WRITE, sharing | MAP_FIXED, descriptor,
           static_cast<off_t>(first)) == MAP_FAILED) {
    fail_and_release(reserved, size);
  }
  return std::unique_ptr<GuardedPages>(
      new GuardedPages(reserved, size, reserved + kHostPageSize + within, length));
}

}  // namespace sim
