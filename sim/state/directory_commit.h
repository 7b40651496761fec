// One change of a board directory's files, seen whole or not at all. Each
// changed file is written first beside the one it replaces
// (write_new_file). A change of one file then stands with that file's
// rename; a change of several puts a journal naming them all,
// kCommitJournalFileName, in place in one rename, and from then on the
// change stands: the new files are renamed over their targets, the files
// it removes are removed, and the journal is removed. A program killed before that rename leaves new files
// that the next program removes; one killed after it leaves the journal,
// which the next program carries out (finish_interrupted_commit). Readers
// hold the directory's lock shared (BoardDirectoryReadLock), so that none
// sees half of a change.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "sim/state/board_lock.h"

namespace sim {

constexpr std::string_view kCommitJournalFileName = "commit.json";

class DirectoryCommit {
 public:
  // Finishes what an interrupted commit left in the locked directory first.
  explicit DirectoryCommit(const BoardDirectoryLock &lock);
  // Removes the new files of a change that was not committed.
  ~DirectoryCommit();
  DirectoryCommit(const DirectoryCommit &) = delete;
  DirectoryCommit &operator=(const DirectoryCommit &) = delete;

  const std::filesystem::path &directory() const { return lock_.directory(); }

  // Writes the named file's new bytes beside it, seen by nobody until
  // commit(). Throws std::system_error when it cannot be written (a full
  // disk), leaving the directory as it was.
  void stage(std::string_view name, std::string_view bytes);
  // Removes the named file with the change; one that is not there is no error.
  void remove(std::string_view name);
  // Runs `done` once the change stands, for a writer that keeps what it
  // wrote in memory.
  void on_commit(std::function<void()> done);
  // Makes every staged file the directory's at once. Nothing staged, nothing done.
  void commit();

 private:
  // A file replaced by the one written beside it, or, with nothing
  // written, removed.
  struct Staged {
    std::filesystem::path written;
    std::filesystem::path target;
  };

  void replace_staged(Staged staged);

  const BoardDirectoryLock &lock_;
  std::vector<Staged> staged_;
  std::vector<std::function<void()>> done_;
};

// Whether the directory holds what an interrupted commit left: a journal,
// or a new file beside one of the directory's files.
bool has_interrupted_commit(const std::filesystem::path &directory);
// Carries out the journal of a commit that stood when it was interrupted,
// and removes the new files of one that had not; for the holder of the
// directory's lock. Throws BoardStateError, leaving it as it is, for a
// journal that is not one.
void finish_interrupted_commit(const std::filesystem::path &directory);

}  // namespace sim
