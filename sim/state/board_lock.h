// The lock of a board directory: whoever writes the directory's files holds
// it from reading them back to replacing them, so that two programs on one
// board never write over each other's changes. It is a lock file in the
// directory; a program that only reads the board never takes it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "sim/state/file_io.h"

namespace sim {

constexpr std::string_view kLockFileName = "board.lock";
// A save holds the lock for the time it takes to write the state files, so
// a program that waits this long waits for one that does not let go.
constexpr std::chrono::milliseconds kBoardLockWait{10000};

// Another program held the directory's lock for all the time given.
class BoardBusyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BoardDirectoryLock {
 public:
  // Creates the directory as needed and takes its lock, trying again until
  // `wait` has passed. Throws BoardBusyError when the lock stays taken, and
  // std::system_error when the directory or its lock file cannot be made.
  explicit BoardDirectoryLock(const std::filesystem::path &directory,
                              std::chrono::milliseconds wait = kBoardLockWait);

  const std::filesystem::path &directory() const { return directory_; }

 private:
  static std::filesystem::path made(const std::filesystem::path &directory);

  std::filesystem::path directory_;
  LockFile file_;
};

// The lock a program that reads the directory's files holds while it reads
// them, shared with other readers, so that no writer's change is half seen
// (directory_commit.h). A directory no writer has locked yet has nothing
// to wait for, and a reader creates nothing in it; one where a writer was
// interrupted is finished first, as the next writer would.
class BoardDirectoryReadLock {
 public:
  explicit BoardDirectoryReadLock(const std::filesystem::path &directory,
                                  std::chrono::milliseconds wait = kBoardLockWait);

 private:
  std::unique_ptr<LockFile> file_;
};

}  // namespace sim
