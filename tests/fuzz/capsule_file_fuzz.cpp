// tavrin-flash's check of a capsule file: the tool reads the file (refusing
// one that is not a whole capsule, or one made for another board) and hands
// it to TavrinFlash64 on a fresh guarded board, the library's state as
// loaded.
//
// The file is the reference capsule, kept in memory-backed storage, with
// the input's length and patches; after each input it is the reference
// capsule again, so that an input is a few bytes rather than 16 MB and the
// tool still reads a real file.
//
// Input: u32 file length (0: the capsule's own; else taken modulo two
// bytes more than a capsule, so that one byte more is a length too), then
// patches: u32 offset (modulo the file's length), a run of bytes.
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
#include "tools/flash/capsule_image.h"
#include "tools/flash/command.h"

namespace {

constexpr std::uint64_t kLengths = std::uint64_t{tavrin_flash::kCapsuleImageSize} + 2;

// Memory-backed storage where the system has it, so that restoring the
// file after each input writes no disk.
std::filesystem::path file_directory() {
  const std::filesystem::path memory = "/dev/shm";
  return std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
}

[[noreturn]] void fail(const char *what) { throw std::system_error(errno, std::generic_category(), what); }

// The capsule file: the reference capsule, changed for one input and put
// back after it.
class CapsuleFile {
 public:
  explicit CapsuleFile(std::filesystem::path path)
      : path_(std::move(path)),
        reference_(tavrin_flash::make_capsule(sim::reference_firmware_image())),
        descriptor_(open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
    if (descriptor_ < 0) fail("capsule file");
    write_reference(0, reference_.size());
  }
  ~CapsuleFile() {
    close(descriptor_);
    std::filesystem::remove(path_);
  }
  CapsuleFile(const CapsuleFile &) = delete;
  CapsuleFile &operator=(const CapsuleFile &) = delete;

  const std::filesystem::path &path() const { return path_; }

  void set_length(std::uint64_t length) {
    if (ftruncate(descriptor_, static_cast<off_t>(length)) != 0) fail("capsule file");
    length_ = length;
  }
  // Writes the patch at offset (modulo the file's length), cut at its end.
  void patch(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    if (length_ == 0) return;
    const std::uint64_t at = offset % length_;
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), length_ - at));
    write(at, bytes.first(length));
    patched_.push_back({at, length});
  }
  // The reference capsule again: its patched bytes and, when the length
  // was cut, the bytes past the cut.
  void restore() {
    for (const Range &range : patched_) write_reference(range.offset, range.length);
    patched_.clear();
    if (length_ < reference_.size()) write_reference(length_, reference_.size() - length_);
    set_length(reference_.size());
  }

 private:
  struct Range {
    std::uint64_t offset;
    std::size_t length;
  };

  void write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes.size()))
      fail("capsule file");
  }
  // Writes the reference's bytes at [offset, offset + length), cut at the
  // reference's end.
  void write_reference(std::uint64_t offset, std::size_t length) {
    if (offset >= reference_.size()) return;
    const std::size_t within =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, reference_.size() - offset));
    write(offset, std::span(reference_).subspan(static_cast<std::size_t>(offset), within));
  }

  std::filesystem::path path_;
  std::vector<std::uint8_t> reference_;
  int descriptor_;
  std::uint64_t length_ = reference_.size();
  std::vector<Range> patched_;
};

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
  CapsuleFile file{file_directory() / ("capsule-file-fuzz-" + std::to_string(getpid()) + ".bin")};
};

Harness &harness() {
  static Harness instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Harness &h = harness();
  fuzz::InputReader in(data, size);
  const std::uint32_t length = in.u32();
  if (length != 0) h.file.set_length(length % kLengths);
  while (!in.empty()) {
    const std::uint32_t offset = in.u32();
    h.file.patch(offset, in.run());
  }
  sim::reset_board(sim::Scenario{.guarded_mappings = true});
  h.snapshot.restore();
  h.discarded.str({});
  try {
    tavrin_flash::kCheckCommand.run(tavrin_flash::Invocation{.input = h.file.path().string()});
  } catch (const std::exception &) {
    // A refused file: the tool reports it and exits 1.
  }
  h.file.restore();
  return 0;
}
