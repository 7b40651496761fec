// A file of a known size, as bytes the program may change without the file
// changing: on Linux a regular file is mapped copy-on-write, so that only
// the pages the program touches are read; a pipe, a device, or any file on
// Windows is read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace tavrin_flash {

class MappedFile {
 public:
  // Throws std::runtime_error naming the file, what it should be ("a
  // capsule"), and the size expected and found when it does not hold
  // exactly `size` bytes, and std::system_error when it cannot be read.
  MappedFile(const std::filesystem::path &file, std::size_t size, std::string_view what);
  ~MappedFile();
  MappedFile(const MappedFile &) = delete;
  MappedFile &operator=(const MappedFile &) = delete;

  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  std::uint8_t *data() { return data_; }

 private:
  std::uint8_t *data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  std::vector<std::uint8_t> read_;  // the bytes of a file that is not mapped
};

}  // namespace tavrin_flash
