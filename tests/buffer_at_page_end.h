// A buffer of the caller's whose last byte is the last one before a page
// that cannot be touched: a library that reads or writes one byte past it
// faults at once. Its bytes start as 0xA5, bytes a call must leave alone.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

class BufferAtPageEnd {
 public:
  static constexpr std::uint8_t kUntouchedByte = 0xA5;

  explicit BufferAtPageEnd(std::size_t bytes)
      : page_(page_size()),
        readable_((bytes + page_ - 1) / page_ * page_),
        pages_(reserve(readable_ + page_)) {
    start_ = pages_ + readable_ - bytes;
    std::memset(start_, kUntouchedByte, bytes);
  }
  ~BufferAtPageEnd() { release(pages_, readable_ + page_); }
  BufferAtPageEnd(const BufferAtPageEnd &) = delete;
  BufferAtPageEnd &operator=(const BufferAtPageEnd &) = delete;

  std::uint8_t *bytes() const { return start_; }
  std::uint32_t *words() const { return reinterpret_cast<std::uint32_t *>(start_); }
  // The words put at the buffer's very end; where they start.
  std::uint32_t *words_at_end(const std::vector<std::uint32_t> &contents) const {
    auto *start = reinterpret_cast<std::uint32_t *>(pages_ + readable_) - contents.size();
    std::memcpy(start, contents.data(), contents.size() * sizeof(std::uint32_t));
    return start;
  }

 private:
#if defined(_WIN32)
  static std::size_t page_size() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return system.dwPageSize;
  }
  // The pages, the last of them inaccessible.
  std::uint8_t *reserve(std::size_t size) const {
    void *pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old_protection = 0;
    if (pages == nullptr || !VirtualProtect(static_cast<std::uint8_t *>(pages) + readable_, page_,
                                            PAGE_NOACCESS, &old_protection)) {
      throw std::bad_alloc();
    }
    return static_cast<std::uint8_t *>(pages);
  }
  static void release(std::uint8_t *pages, std::size_t) { VirtualFree(pages, 0, MEM_RELEASE); }
#else
  static std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
  // The pages, the last of them inaccessible.
  std::uint8_t *reserve(std::size_t size) const {
    void *pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED ||
        mprotect(static_cast<std::uint8_t *>(pages) + readable_, page_, PROT_NONE) != 0) {
      throw std::bad_alloc();
    }
    return static_cast<std::uint8_t *>(pages);
  }
  static void release(std::uint8_t *pages, std::size_t size) { munmap(pages, size); }
#endif

  std::size_t page_;
  std::size_t readable_;  // whole pages, the buffer at their end
  std::uint8_t *pages_;
  std::uint8_t *start_ = nullptr;
};
