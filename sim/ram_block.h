// Host memory behind one RAM region: zero-filled and page-aligned, so a
// pointer into it has the same alignment within a page as the physical
// address it stands for.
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
  std::uint8_t *bytes_;
};

}  // namespace sim
