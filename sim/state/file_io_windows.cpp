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

constexpr std::wstring_view kTemporarySuffix = L".new";
constexpr DWORD kReadChunk = 64 * 1024;

[[noreturn]] void fail(const std::filesystem::path &file, std::string_view doing, DWORD error) {
  throw std::system_error(static_cast<int>(error), std::system_category(),
                          file.string() + ": " + std::string(doing));
}

// Closes the file when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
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
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    fail(file, "cannot open", error);
  }
  std::string bytes;
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle.get(), chunk.data(), kReadChunk, &got, nullptr))
      fail(file, "cannot read", GetLastError());
    if (got == 0) return bytes;
    bytes.append(chunk.data(), got);
  }
}

void replace_file(const std::filesystem::path &file, std::string_view bytes) {
  const std::wstring temporary = file.wstring() + std::wstring(kTemporarySuffix);
  FileHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) fail(file, "cannot create a file beside it", GetLastError());
  const bool written =
      write_all(handle.get(), bytes) && FlushFileBuffers(handle.get()) && handle.close() &&
      MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!written) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    fail(file, "cannot write", error);
  }
}

LockFile::LockFile(const std::filesystem::path &file)
    : file_(file),
      handle_(reinterpret_cast<std::intptr_t>(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))) {
  if (reinterpret_cast<HANDLE>(handle_) == INVALID_HANDLE_VALUE)
    fail(file, "cannot open the lock file", GetLastError());
}

LockFile::~LockFile() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

bool LockFile::try_lock() {
  // The lock covers the file's first byte, which is all a lock file needs.
  OVERLAPPED start{};
  if (LockFileEx(reinterpret_cast<HANDLE>(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                 0, &start))
    return true;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  fail(file_, "cannot lock", error);
}

}  // namespace sim
