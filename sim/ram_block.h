// Host memory behind one RAM region: zero-filled and page-aligned, so a
// pointer into it has the same alignment within a page as the physical
// address it stands for.
//
// A board is built afresh many times in one process, with the same regions
// each time, and every fresh page costs the host a fault. So the memory of
// a block that is destroyed is kept and handed, zero-filled again, to the
// next block of the same size. Kept memory is poisoned for the address
// checker, so a pointer into a destroyed block still fails there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

class RamBlock {
 public:
  explicit RamBlock(std::size_t size);
  ~RamBlock();
  RamBlock(const RamBlock &) = delete;
  RamBlock &operator=(const RamBlock &) = delete;

  std::uint8_t *data() const { return bytes_; }

 private:
  std::size_t size_;
  std::uint8_t *bytes_;
};

}  // namespace sim
