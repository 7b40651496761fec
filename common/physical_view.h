// A mapping of physical memory, released when it goes out of scope, with
// reads that stay inside what was mapped.
#pragma once

#include <cstdint>
#include <cstring>

#include "contract/driver.h"

class PhysicalView {
 public:
  PhysicalView(XELT_PHYS physical, std::uint32_t length)
      : bytes_(static_cast<unsigned char *>(MapPhysToLin(physical, length, &handle_))), length_(length) {}
  ~PhysicalView() {
    if (bytes_ != nullptr) {
      UnmapPhysicalMemory(handle_, bytes_);
    }
  }
  PhysicalView(const PhysicalView &) = delete;
  PhysicalView &operator=(const PhysicalView &) = delete;

  bool mapped() const { return bytes_ != nullptr; }
  unsigned char *bytes() const { return bytes_; }
  std::uint32_t length() const { return length_; }

  // Whether count bytes at offset lie inside the mapping.
  bool holds(std::uint32_t offset, std::uint32_t count) const {
    return offset <= length_ && count <= length_ - offset;
  }

  // The caller checks holds(offset, 4) first.
  std::uint32_t dword(std::uint32_t offset) const {
    std::uint32_t value;
    std::memcpy(&value, bytes_ + offset, sizeof value);
    return value;
  }

 private:
  XELT_HANDLE handle_ = nullptr;
  unsigned char *bytes_;
  std::uint32_t length_;
};
