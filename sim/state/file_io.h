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

// What a write of `file` leaves beside the file it replaces until it is
// renamed over it: "nvram.json.new".
constexpr std::string_view kNewFileSuffix = ".new";

// The file a write of `file` replaces: the target of a symbolic link, else
// `file` itself, so that the link stays.
std::filesystem::path replaced_file(const std::filesystem::path &file);

// Writes the bytes to the new file beside `file`'s replaced_file (its name
// and kNewFileSuffix), flushed to the disk, and returns that new file. It
// keeps the old one's permissions and, where the process may give it, its
// owner; a file that was not there gets the process's default permissions.
// The new file has one name per target, so that one a kill left behind is
// replaced; the caller keeps two writers of one target apart (LockFile).
// Nothing is left behind when writing fails.
std::filesystem::path write_new_file(const std::filesystem::path &file, std::string_view bytes);

// Renames `from` over `to` in one step: `to` is either the old or the new
// file in full. Both are in one directory.
void move_over(const std::filesystem::path &from, const std::filesystem::path &to);

// One file replaced whole: write_new_file, then move_over its replaced_file.
inline void replace_file(const std::filesystem::path &file, std::string_view bytes) {
  move_over(write_new_file(file, bytes), replaced_file(file));
}

// Removes the file; a file that is not there is no error.
void remove_if_present(const std::filesystem::path &file);

// Flushes the directory's entries (the renames in it) to the disk.
void sync_directory(const std::filesystem::path &directory);

// A file opened to be locked. An exclusive LockFile creates the file when
// missing and its lock excludes every other LockFile opened on it, in this
// process or another; shared ones open the file only to read it and hold
// their lock together, excluding the exclusive one. The lock is released
// when the LockFile is closed or its process ends.
class LockFile {
 public:
  enum class Sharing { kExclusive, kShared };

  explicit LockFile(const std::filesystem::path &file, Sharing sharing = Sharing::kExclusive);
  ~LockFile();
  LockFile(const LockFile &) = delete;
  LockFile &operator=(const LockFile &) = delete;

  // Takes the lock when no LockFile that excludes it holds it; never waits.
  bool try_lock();

 private:
  std::filesystem::path file_;
  Sharing sharing_;
  std::intptr_t handle_;
};

}  // namespace sim
