// tavrin-flash's check of a capsule file: the tool maps the file (refusing
// one that is not a whole capsule, or one made for another board) and hands
// it to TavrinFlash64 on a fresh guarded board, the library's state as
// loaded.
//
// The file is the reference capsule, kept in memory-backed storage, with
// the input's patches; after each input only the patched bytes are written
// back, so that an input costs what it changes and the tool still reads a
// real file. A file of another length is refused for its length before a
// byte of it is read: it is a second, sparse file of that length.
//
// Input: u32 file length (0: the capsule's own; else taken modulo two
// bytes more than a capsule, so that one byte more is a length too), then
// patches: u32 offset (modulo the capsule's length), a run of bytes; a file of
// another length takes no patches.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>
#include <vector>

#include "sim/board/board.h"
#include "sim/firmware/firmware_image.h"
#include "tests/flash_library.h"
#include "tests/fuzz/input_reader.h"
#include "tests/fuzz/library_snapshot.h"
#include "tests/fuzz/scratch_directory.h"
#include "tools/flash/capsule_image.h"
#include "tools/flash/command.h"

namespace {

constexpr std::uint64_t kLengths = std::uint64_t{tavrin_flash::kCapsuleImageSize} + 2;

[[noreturn]] void fail(const char *what) { throw std::system_error(errno, std::generic_category(), what); }

class Descriptor {
 public:
  explicit Descriptor(const std::filesystem::path &path)
      : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
    if (fd_ < 0) fail("capsule file");
  }
  ~Descriptor() { close(fd_); }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The reference capsule's file, changed for one input and put back after it.
class CapsuleFile {
 public:
  explicit CapsuleFile(std::filesystem::path path)
      : path_(std::move(path)),
        reference_(tavrin_flash::make_capsule(sim::reference_firmware_image())),
        descriptor_(path_) {
    write(0, reference_);
  }
  ~CapsuleFile() { std::filesystem::remove(path_); }
  CapsuleFile(const CapsuleFile &) = delete;
  CapsuleFile &operator=(const CapsuleFile &) = delete;

  const std::filesystem::path &path() const { return path_; }
  std::size_t size() const { return reference_.size(); }

  // Writes the patch at offset (modulo the file's length), cut at its end.
  void patch(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    const std::size_t at = offset % reference_.size();
    const std::size_t length = std::min(bytes.size(), reference_.size() - at);
    write(at, bytes.first(length));
    patched_.push_back({at, length});
  }
  // The reference capsule again: its patched bytes written back.
  void restore() {
    for (const Range &range : patched_)
      write(range.offset, std::span(reference_).subspan(range.offset, range.length));
    patched_.clear();
  }

 private:
  struct Range {
    std::size_t offset;
    std::size_t length;
  };

  void write(std::size_t offset, std::span<const std::uint8_t> bytes) {
    if (pwrite(descriptor_.fd(), bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes.size()))
      fail("capsule file");
  }

  std::filesystem::path path_;
  std::vector<std::uint8_t> reference_;
  Descriptor descriptor_;
  std::vector<Range> patched_;
};

// A file of any length whose bytes are never read: its pages stay holes.
class SparseFile {
 public:
  explicit SparseFile(std::filesystem::path path) : path_(std::move(path)), descriptor_(path_) {}
  ~SparseFile() { std::filesystem::remove(path_); }
  SparseFile(const SparseFile &) = delete;
  SparseFile &operator=(const SparseFile &) = delete;

  const std::filesystem::path &path() const { return path_; }
  void set_length(std::uint64_t length) {
    if (ftruncate(descriptor_.fd(), static_cast<off_t>(length)) != 0) fail("capsule file");
  }

 private:
  std::filesystem::path path_;
  Descriptor descriptor_;
};

std::filesystem::path file_path(std::string_view name) {
  return fuzz::scratch_path("capsule-file-fuzz-" + std::string(name));
}

struct Harness {
  Harness() {
    // The tool's messages would fill the fuzzer's output.
    std::cout.rdbuf(nullptr);
    std::cerr.rdbuf(discarded.rdbuf());
  }
  std::ostringstream discarded;
  // The tool loads the library beside itself; this handle keeps it loaded
  // between inputs, so that its snapshot stays valid.
  flash_test::FlashLibrary library{TAVRIN_FLASH64_PATH};
  fuzz::LibrarySnapshot snapshot{"libTavrinFlash64.so"};
  CapsuleFile capsule{file_path("capsule.bin")};
  SparseFile other_length{file_path("other-length.bin")};
};

Harness &harness() {
  static Harness instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Harness &h = harness();
  fuzz::InputReader in(data, size);
  const std::uint32_t length_field = in.u32();
  const std::uint64_t length = length_field == 0 ? h.capsule.size() : length_field % kLengths;
  const bool whole = length == h.capsule.size();
  if (whole) {
    while (!in.empty()) {
      const std::uint32_t offset = in.u32();
      h.capsule.patch(offset, in.run());
    }
  } else {
    h.other_length.set_length(length);
  }
  sim::reset_board(sim::Scenario{.guarded_mappings = true});
  h.snapshot.restore();
  h.discarded.str({});
  const std::filesystem::path &file = whole ? h.capsule.path() : h.other_length.path();
  try {
    tavrin_flash::kCheckCommand.run(tavrin_flash::Invocation{.input = file.string()});
  } catch (const std::exception &) {
    // A refused file: the tool reports it and exits 1.
  }
  h.capsule.restore();
  return 0;
}
