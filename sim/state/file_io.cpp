/*
 * Provides the POSIX file operations that replacing a file whole rests on, and a lock file. A
 * replacement is write_new_file, then move_over, then sync_directory; in that order the bytes are
 * flushed before the target's name leads to them. Failures are thrown as std::system_error built
 * from errno, so no other call may disturb errno between the failure and fail().
 */
#include "sim/state/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace sim {
namespace {

// Read and write for everyone, less the process's umask.
constexpr mode_t kNewFileMode = 0666;
// Covers the permissions with the set-user-ID, set-group-ID and sticky bits, and leaves out the
// file type that st_mode also holds.
constexpr mode_t kPermissionBits = 07777;
constexpr std::size_t kReadChunk = 64 * 1024;

[[noreturn]] void fail(const std::filesystem::path &file, std::string_view doing) {
  throw std::system_error(errno, std::generic_category(), file.string() + ": " + std::string(doing));
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;

  int get() const { return fd_; }
  // Closes now, for a caller that must know whether closing worked.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  // Negative when opening failed or close() has given the descriptor up, so that the destructor
  // does not close it a second time.
  int fd_;
};

// write() may take fewer bytes than it is given: of 10 bytes with 4 taken, the loop goes on with
// the other 6. A call interrupted by a signal is repeated.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::string> read_file_if_present(const std::filesystem::path &file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Only a missing file counts as absent. Any other error, such as a refused permission, throws,
    // so that an unreadable file is not taken for none.
    if (errno == ENOENT) return std::nullopt;
    fail(file, "cannot open");
  }
  std::string bytes;
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(file, "cannot read");
    // Zero bytes read means the end of the file. An empty file thus gives an empty string, not
    // nullopt.
    if (got == 0) return bytes;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

// canonical() needs the file to exist, so a missing file or a link to nothing comes back as the
// path given.
std::filesystem::path replaced_file(const std::filesystem::path &file) {
  std::error_code no_target;
  std::filesystem::path target = std::filesystem::canonical(file, no_target);
  return no_target ? file : target;
}

std::filesystem::path write_new_file(const std::filesystem::path &file, std::string_view bytes) {
  // With the link resolved, the later rename replaces the file it names and the link stays. The
  // new file also lands in the target's own directory, as rename() cannot cross file systems.
  const std::filesystem::path target = replaced_file(file);
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  std::filesystem::path temporary = target;
  temporary += kNewFileSuffix;
  ::unlink(temporary.c_str());  // left by a write that was cut short
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
  if (fd.get() < 0) fail(file, "cannot create a file beside it");
  bool written = true;
  if (replacing) {
    // Giving the file away is for a process that may (as root may); any
    // other keeps the file as its own.
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM) written = false;
    // Set after the owner, because changing the owner may clear the set-ID bits. It also undoes
    // what the umask took from the mode.
    written = written && ::fchmod(fd.get(), old.st_mode & kPermissionBits) == 0;
  }
  // The chain stops at the first failure, so errno is still that step's. Closing is part of it
  // because some write errors show only there.
  written = written && write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close() == 0;
  if (!written) {
    // Removing the file may overwrite errno, which fail() needs for the cause.
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    fail(file, "cannot write");
  }
  return temporary;
}

void move_over(const std::filesystem::path &from, const std::filesystem::path &to) {
  if (::rename(from.c_str(), to.c_str()) != 0) fail(to, "cannot replace");
}

void remove_if_present(const std::filesystem::path &file) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) fail(file, "cannot remove");
}

void sync_directory(const std::filesystem::path &directory) {
  // A rename or removal changes the directory, not the file, so it is the directory that has to be
  // flushed.
  Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail(directory, "cannot flush the directory");
}

// An exclusive lock creates its file when needed. A shared one opens it only for reading, so it
// needs no write permission but throws when the file is missing.
LockFile::LockFile(const std::filesystem::path &file, Sharing sharing)
    : file_(file),
      sharing_(sharing),
      handle_(sharing == Sharing::kExclusive
                  ? ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode)
                  : ::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (handle_ < 0) fail(file, "cannot open the lock file");
}

// Closing the descriptor also gives up the flock() lock, so no separate unlock is needed.
LockFile::~LockFile() { ::close(static_cast<int>(handle_)); }

// Returns false at once when a conflicting lock is held. flock() ties a lock to the opened file,
// so two LockFile objects on one file conflict even within one process.
bool LockFile::try_lock() {
  for (;;) {
    const int operation = sharing_ == Sharing::kExclusive ? LOCK_EX : LOCK_SH;
    if (::flock(static_cast<int>(handle_), operation | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) fail(file_, "cannot lock");
  }
}

}  // namespace sim
