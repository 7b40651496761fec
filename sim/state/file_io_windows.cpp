// The board's state files on Windows: the same whole-file reads,
// replacing writes and lock files, through the kernel's file functions.
#include <windows.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "sim/state/file_io.h"

namespace sim {
namespace {

constexpr DWORD kReadChunk = 64 * 1024;

// The caller passes the error code in because building the message string may itself make system
// calls that change GetLastError.
[[noreturn]] void fail(const std::filesystem::path &file, std::string_view doing, DWORD error) {
  throw std::system_error(static_cast<int>(error), std::system_category(),
                          file.string() + ": " + std::string(doing));
}

// Closes the file when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    // After close() the handle is INVALID_HANDLE_VALUE, so the same handle is not closed a second
    // time here.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle &) = delete;
  FileHandle &operator=(const FileHandle &) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now, for a caller that must know whether closing worked.
  bool close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};

// WriteFile may take fewer bytes than offered, so the loop drops what was written and offers the
// rest. Empty input succeeds without a call.
bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::optional<std::string> read_file_if_present(const std::filesystem::path &file) {
  FileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) {
    const DWORD error = GetLastError();
    // A missing file and a missing directory both count as "no such file"; every other failure to
    // open throws, so that an unreadable file isn't mistaken for an absent one.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    fail(file, "cannot open", error);
  }
  std::string bytes;
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle.get(), chunk.data(), kReadChunk, &got, nullptr))
      fail(file, "cannot read", GetLastError());
    // A successful read of zero bytes marks the end of the file. A 16 MB image takes 256 full
    // chunks and then this empty read.
    if (got == 0) return bytes;
    bytes.append(chunk.data(), got);
  }
}

std::filesystem::path replaced_file(const std::filesystem::path &file) { return file; }

std::filesystem::path write_new_file(const std::filesystem::path &file, std::string_view bytes) {
  std::filesystem::path temporary = file;
  temporary += kNewFileSuffix;
  FileHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) fail(file, "cannot create a file beside it", GetLastError());
  if (!(write_all(handle.get(), bytes) && FlushFileBuffers(handle.get()) && handle.close())) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    fail(file, "cannot write", error);
  }
  return temporary;
}

void move_over(const std::filesystem::path &from, const std::filesystem::path &to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fail(to, "cannot replace", GetLastError());
}

void remove_if_present(const std::filesystem::path &file) {
  if (!DeleteFileW(file.c_str())) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) fail(file, "cannot remove", error);
  }
}

// MOVEFILE_WRITE_THROUGH has flushed each rename already.
void sync_directory(const std::filesystem::path &) {}

LockFile::LockFile(const std::filesystem::path &file, Sharing sharing)
    : file_(file),
      sharing_(sharing),
      handle_(reinterpret_cast<std::intptr_t>(CreateFileW(
          file.c_str(), sharing == Sharing::kExclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
          sharing == Sharing::kExclusive ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
  if (reinterpret_cast<HANDLE>(handle_) == INVALID_HANDLE_VALUE)
    fail(file, "cannot open the lock file", GetLastError());
}

LockFile::~LockFile() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

bool LockFile::try_lock() {
  // The lock covers the file's first byte, which is all a lock file needs.
  OVERLAPPED start{};
  const DWORD exclusive = sharing_ == Sharing::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (LockFileEx(reinterpret_cast<HANDLE>(handle_), exclusive | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start))
    return true;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  fail(file_, "cannot lock", error);
}

}  // namespace sim
