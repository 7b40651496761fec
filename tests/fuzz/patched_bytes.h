// Bytes that fuzz inputs patch in place, and that goes back to its
// bytes before the patches, so that a large buffer (a 16 MB capsule) is not
// rebuilt for every input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace fuzz {

class PatchedBytes {
 public:
  explicit PatchedBytes(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t *data() { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

  // Writes the patch at offset (taken modulo the size), cut at the end.
  void patch(std::uint32_t offset, std::span<const std::uint8_t> patch) {
    const std::size_t at = offset % bytes_.size();
    const std::size_t length = std::min(patch.size(), bytes_.size() - at);
    undo_.push_back({at,
                     {bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(at + length)}});
    std::copy_n(patch.begin(), length, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }

  // The bytes as they were before the first patch.
  void undo() {
    for (auto patch = undo_.rbegin(); patch != undo_.rend(); ++patch) {
      std::copy(patch->original.begin(), patch->original.end(),
                bytes_.begin() + static_cast<std::ptrdiff_t>(patch->offset));
    }
    undo_.clear();
  }

 private:
  struct Original {
    std::size_t offset;
    std::vector<std::uint8_t> original;
  };
  std::span<std::uint8_t> bytes_;
  std::vector<Original> undo_;
};

}  // namespace fuzz
