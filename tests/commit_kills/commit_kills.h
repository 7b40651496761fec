// Runs a tool stopped at a chosen point of its run, for the tests that
// show a board directory survives its writer being killed or its disk
// filling up: wholly the old state or wholly the new, and nothing left over.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace commit_kills {

// The directory's files by name (its lock file aside), with their bytes.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const std::filesystem::path &directory);
// The directory made to hold exactly the snapshot's files.
void restore(const Snapshot &files, const std::filesystem::path &directory);
// Empty when the files are wholly `old` or wholly `updated`; else which
// names each of the two has apart from them.
std::string apart_from_both(const Snapshot &files, const Snapshot &old, const Snapshot &updated);

// A fresh directory for the running test, named after it, in
// memory-backed storage where there is some (each run may write 16 MB).
std::filesystem::path test_directory(const std::string &prefix);

// Runs the command (a program and its arguments, its output thrown away)
// `kills` times on the board directory, each time from the `old` files and
// killed by `signal` at a call of its run chosen at random (the kill
// shim's calls, seeded by the signal); `check` then looks at the board,
// told which kill it was. Returns the number of calls in a whole run, made
// first, which leaves the board as the command leaves it.
long kill_at_random_points(const std::vector<std::string> &command, const std::filesystem::path &board,
                           const Snapshot &old, int signal, int kills,
                           const std::function<void(const std::string &kill)> &check);
// The exit status of a run without the shim, or -1 when it did not exit.
int run(const std::vector<std::string> &command);

// A small tmpfs mounted for a test and removed after it, where the process
// may mount one (as root may).
class SmallFilesystem {
 public:
  SmallFilesystem(const std::filesystem::path &mount_point, std::size_t bytes);
  ~SmallFilesystem();
  SmallFilesystem(const SmallFilesystem &) = delete;
  SmallFilesystem &operator=(const SmallFilesystem &) = delete;

  bool mounted() const { return mounted_; }
  // Why it is not mounted.
  const std::string &refusal() const { return refusal_; }
  // Fills it with one file beside `filler`'s directory's others until
  // `free_bytes` are left (to a page).
  void fill_leaving(const std::filesystem::path &filler, std::size_t free_bytes) const;

 private:
  std::filesystem::path mount_point_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace commit_kills
