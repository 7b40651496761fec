// The fan control items through the host, on the board's fan headers: calls
// with a host buffer, and buffers that end where the host's memory ends.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tests/items/loaded_library.h"

// A buffer of `bytes` whose last byte is the last readable byte: the page
// after it cannot be touched.
class BufferAtPageEnd {
 public:
  explicit BufferAtPageEnd(std::size_t bytes) {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    base_ = static_cast<std::uint8_t *>(
        mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(base_ + page_, page_, PROT_NONE);
    start_ = base_ + page_ - bytes;
    std::memset(start_, 0xA5, bytes);
  }
  ~BufferAtPageEnd() { munmap(base_, 2 * page_); }
  BufferAtPageEnd(const BufferAtPageEnd &) = delete;
  BufferAtPageEnd &operator=(const BufferAtPageEnd &) = delete;

  std::uint32_t *words() { return reinterpret_cast<std::uint32_t *>(start_); }
  std::uint8_t *bytes() { return start_; }

 private:
  std::size_t page_ = 0;
  std::uint8_t *base_ = nullptr;
  std::uint8_t *start_ = nullptr;
};

class FanItems : public LoadedLibrary {
 protected:
  static ITEM_STATUS Read(ITEM_ID id, std::int32_t value = 0, std::uint32_t *data = nullptr,
                          std::uint32_t size = 0) {
    ITEM_STATUS record{.value = value, .data_size = size, .data = data};
    catalogue().callbacks(catalogue().position_of(id)).read(&record);
    return record;
  }
  static ITEM_STATUS Write(ITEM_ID id, std::int32_t value, std::uint32_t *data = nullptr,
                           std::uint32_t size = 0) {
    ITEM_STATUS record{.value = value, .data_size = size, .data = data};
    catalogue().callbacks(catalogue().position_of(id)).write(&record);
    return record;
  }
  static std::size_t PortAccesses() {
    return sim::board().log().of<sim::PortRead>().size() + sim::board().log().of<sim::PortWrite>().size();
  }
  static bool Traced(const std::string &line) {
    for (const std::string &traced : sim::board().debug().lines()) {
      if (traced == line) return true;
    }
    return false;
  }
};
