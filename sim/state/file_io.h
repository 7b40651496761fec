// Whole-file reads and writes for the board's state files, and the lock
// file that keeps the writers of one board directory apart. Errors are
// std::system_error with a message that starts with the file's path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The file's bytes, or none when there is no such file.
std::optional<std::string> read_file_if_present(const std::filesystem::path &file);

// Writes the bytes to a new file beside `file` (beside its target, when it
// is a symbolic link), flushes it to the disk and renames it over `file`'s
// target, so that the target is always either the old or the new one in
// full. The new file keeps the old one's permissions and, where the process
// may give it, its owner; a file that was not there gets the process's
// default permissions. The new file has one name per target, so that a
// save cut short by a kill leaves a file that the next save replaces; the
// caller keeps two saves of one target apart (LockFile).
void replace_file(const std::filesystem::path &file, std::string_view bytes);

// A file opened to be locked, created when missing. Its lock is exclusive
// against every other LockFile opened on it, in this process or another,
// and is released when the LockFile is closed or its process ends.
class LockFile {
 public:
  explicit LockFile(const std::filesystem::path &file);
  ~LockFile();
  LockFile(const LockFile &) = delete;
  LockFile &operator=(const LockFile &) = delete;

  // Takes the lock when no other LockFile holds it; never waits.
  bool try_lock();

 private:
  std::filesystem::path file_;
  std::intptr_t handle_;
};

}  // namespace sim
