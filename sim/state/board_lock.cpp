/*
 * Takes a board directory's lock file for writers, and shared for readers, trying again until it
 * is free or the wait has run out. A writer makes the directory first. A reader leaves a directory
 * without a lock file alone, and finishes an interrupted commit under the writer's lock before it
 * takes its own.
 */
#include "sim/state/board_lock.h"

#include <string>
#include <system_error>
#include <thread>

#include "sim/state/directory_commit.h"

namespace sim {
namespace {

// How often a waiting program tries again: the operating system's own
// locks have no bounded wait that works alike on every system.
constexpr std::chrono::milliseconds kRetryInterval{20};

void wait_for(LockFile &file, const std::filesystem::path &directory, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!file.try_lock()) {
    // Tested only after a failed try, so a wait of zero still makes one attempt.
    if (std::chrono::steady_clock::now() >= deadline) {
      throw BoardBusyError(directory.string() + ": the board is in use by another program, which held " +
                           std::string(kLockFileName) + " for " +
                           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
                           " s");
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace

// The directory is made while file_ is being initialized, because the lock file needs it to exist.
BoardDirectoryLock::BoardDirectoryLock(const std::filesystem::path &directory, std::chrono::milliseconds wait)
    : directory_(directory), file_(made(directory) / kLockFileName) {
  wait_for(file_, directory, wait);
}

BoardDirectoryReadLock::BoardDirectoryReadLock(const std::filesystem::path &directory,
                                               std::chrono::milliseconds wait) {
  const std::filesystem::path lock_file = directory / kLockFileName;
  std::error_code error;
  // file_ stays empty, and the reader goes on without a lock.
  if (!std::filesystem::exists(lock_file, error)) return;
  if (has_interrupted_commit(directory)) {
    // The writer's lock ends with this block; kept longer, it would stand in the way of the shared
    // lock below. Each lock has the full wait, so with 10 s a reader may wait about 20 s.
    const BoardDirectoryLock writing(directory, wait);
    finish_interrupted_commit(directory);
  }
  file_ = std::make_unique<LockFile>(lock_file, LockFile::Sharing::kShared);
  wait_for(*file_, directory, wait);
}

std::filesystem::path BoardDirectoryLock::made(const std::filesystem::path &directory) {
  std::error_code error;
  // A directory that already exists is not an error.
  std::filesystem::create_directories(directory, error);
  if (error) throw std::system_error(error, directory.string() + ": cannot create the directory");
  return directory;
}

}  // namespace sim
