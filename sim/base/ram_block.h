// Host memory behind one RAM region: zero-filled and page-aligned, so a
// pointer into it has the same alignment within a page as the physical
// address it stands for. On a POSIX host it is a memory file, so that the
// board's guarded mode can show a range of it at an address of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/base/guarded_pages.h"

namespace sim {

class RamBlock {
 public:
  explicit RamBlock(std::size_t size);
  // A zero-filled block: one a board put aside when there is one of this
  // size, whose pages are still in memory, else a new one. A board's RAM
  // comes from here, so that a fresh board neither makes a memory file nor
  // faults its pages in again.
  static std::unique_ptr<RamBlock> zero_filled(std::size_t size);
  // A block that a board is done with, cleared and kept for zero_filled
  // while few are kept.
  static void put_aside(std::unique_ptr<RamBlock> block);
  ~RamBlock();
  RamBlock(const RamBlock &) = delete;
  RamBlock &operator=(const RamBlock &) = delete;

  std::uint8_t *data() const { return bytes_; }
  std::size_t size() const { return size_; }

  // The bytes at [offset, offset + length), also seen between inaccessible
  // pages; a POSIX host only.
  std::unique_ptr<GuardedPages> guarded_view(std::size_t offset, std::size_t length, bool shared_writes);
  // A shared view of [offset, offset + length) that its mapping is done
  // with, kept for the next view of the same pages where AddressSanitizer
  // reports a use of it meanwhile; unmapped otherwise.
  void release_view(std::size_t offset, std::size_t length, std::unique_ptr<GuardedPages> view);

 private:
  struct KeptView {
    std::size_t first_page;
    std::size_t end;  // past the last page
    std::unique_ptr<GuardedPages> view;
  };

  // Every byte zero again.
  void clear();

  std::uint8_t *bytes_;
  std::size_t size_;
  int descriptor_ = -1;
  std::vector<KeptView> kept_views_;
};

}  // namespace sim
