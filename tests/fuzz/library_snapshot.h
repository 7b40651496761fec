// The writable data of a loaded library, kept as it stands and put back on
// demand: each fuzz input starts with the library's static state as it was
// when the snapshot was taken, without unloading and loading it again.
//
// Only the pages the library wrote since are put back: between restores
// the pages are read-only, and a write to one faults once, which marks the
// page and makes it writable again. The relocations the loader made
// read-only stay as they are, and the sanitizer's coverage counters, which
// the fuzzer reads after each input, are never put back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

class LibrarySnapshot {
 public:
  // The library loaded into this process from the file with this name
  // (the last part of its path); throws std::runtime_error when no loaded
  // object has that name. One snapshot at a time in a process.
  explicit LibrarySnapshot(const std::string &file_name);
  ~LibrarySnapshot();
  LibrarySnapshot(const LibrarySnapshot &) = delete;
  LibrarySnapshot &operator=(const LibrarySnapshot &) = delete;

  void restore();

  // A write fault in the snapshot's pages, taken; false for any other fault.
  bool take_write_fault(const void *address);

 private:
  std::uint8_t *start_ = nullptr;  // page-aligned
  std::size_t pages_ = 0;
  std::vector<std::uint8_t> saved_;
  std::vector<bool> written_;
  std::vector<std::size_t> written_pages_;
  // Byte ranges from start_ that are never put back.
  std::vector<std::pair<std::size_t, std::size_t>> kept_;
};

}  // namespace fuzz
