#include "tools/flash/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tools/flash/files.h"

namespace tavrin_flash {
namespace {

class Descriptor {
 public:
  explicit Descriptor(const std::filesystem::path &file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), file.string());
  }
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

MappedFile::MappedFile(const std::filesystem::path &file, std::size_t size, std::string_view what) {
  const Descriptor descriptor(file);
  struct stat status {};
  if (::fstat(descriptor.fd(), &status) != 0)
    throw std::system_error(errno, std::generic_category(), file.string());
  if (!S_ISREG(status.st_mode)) {
    read_ = read_exact_file(file, size, what);
    data_ = read_.data();
    size_ = read_.size();
    return;
  }
  const auto found = static_cast<std::uint64_t>(status.st_size);
  if (found != size) throw std::runtime_error(size_mismatch(file, size, found, what));
  void *mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, descriptor.fd(), 0);
  if (mapping == MAP_FAILED) throw std::system_error(errno, std::generic_category(), file.string());
  data_ = static_cast<std::uint8_t *>(mapping);
  size_ = size;
  mapped_ = true;
}

MappedFile::~MappedFile() {
  if (mapped_) ::munmap(data_, size_);
}

}  // namespace tavrin_flash
