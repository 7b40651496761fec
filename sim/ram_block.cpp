#include "sim/ram_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {
namespace {

[[noreturn]] void fail(const char *what) { throw std::system_error(errno, std::generic_category(), what); }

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

std::unique_ptr<GuardedPages> RamBlock::guarded_view(std::size_t offset, std::size_t length,
                                                     bool shared_writes) const {
  return GuardedPages::of_file(descriptor_, offset, length, shared_writes);
}

}  // namespace sim
