/*
 * Kills a command at random points of its run and lets a test check what each kill left in the
 * board's directory. A first run under the preloaded shim counts the calls; each later run starts
 * from the same old snapshot and is told the call and the signal to die by. Snapshots hold a
 * directory's files in memory, for restoring and comparing. A small tmpfs helps tests that need a
 * nearly full disk.
 */
#include "tests/commit_kills/commit_kills.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

extern char **environ;

namespace commit_kills {
namespace {

namespace fs = std::filesystem;

// Left out of snapshots, so a lock file that appears or stays behind does not count as a
// difference in state.
constexpr std::string_view kLockFileName = "board.lock";
constexpr unsigned kSeed = 23;

std::string file_bytes(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs the command with `extra` added to the environment; its output to /dev/null.
int spawn_and_wait(const std::vector<std::string> &command, const std::vector<std::string> &extra) {
  // The added variables come first, so a lookup that stops at the first match finds them before
  // inherited ones of the same name.
  std::vector<std::string> environment(extra);
  for (char **entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char *> arguments;
  // The pointers refer into the strings of both vectors, which must not change or go away before
  // the spawn.
  for (const std::string &argument : command) arguments.push_back(const_cast<char *>(argument.c_str()));
  arguments.push_back(nullptr);
  std::vector<char *> variables;
  for (const std::string &variable : environment) variables.push_back(const_cast<char *>(variable.c_str()));
  variables.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // posix_spawn does not search PATH, so the command's first word must be a path. It returns the
  // error number instead of setting errno.
  const int error = posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error(command[0] + ": cannot run: " + std::strerror(error));
  int status = 0;
  // A signal can interrupt the wait, which is then repeated; the raw wait status goes to the
  // caller to decode.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The names one snapshot has and the other has not, either way round.
std::string names_apart(const Snapshot &files, const Snapshot &expected) {
  // Only missing or extra names are listed. A file present in both with different bytes adds
  // nothing, so the list can be empty although the snapshots differ.
  std::string apart;
  auto add = [&](const std::string &name) { apart += (apart.empty() ? "" : ", ") + name; };
  for (const auto &[name, bytes] : files) {
    if (!expected.contains(name)) add(name);
  }
  for (const auto &[name, bytes] : expected) {
    if (!files.contains(name)) add(name);
  }
  return apart;
}

std::string shim_preload() { return std::string("LD_PRELOAD=") + KILL_SHIM_PATH; }

}  // namespace

Snapshot snapshot(const fs::path &directory) {
  Snapshot files;
  for (const fs::directory_entry &entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name != kLockFileName) files[name] = file_bytes(entry.path());
  }
  return files;
}

void restore(const Snapshot &files, const fs::path &directory) {
  // Everything goes first, the lock file included, so leftovers of a killed run cannot reach the
  // next one.
  fs::remove_all(directory);
  fs::create_directories(directory);
  for (const auto &[name, bytes] : files) std::ofstream(directory / name, std::ios::binary) << bytes;
}

std::string apart_from_both(const Snapshot &files, const Snapshot &old, const Snapshot &updated) {
  // An empty answer means the state is wholly old or wholly new; a mixture of the two is reported.
  if (files == old || files == updated) return "";
  return "neither the old state nor the new; names apart from the old: " + names_apart(files, old) +
         "; from the new: " + names_apart(files, updated);
}

fs::path test_directory(const std::string &prefix) {
  const fs::path memory = "/dev/shm";
  // There is no current test outside a running one, so this must be called from a test or its
  // fixture.
  std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  // Parameterized tests have slashes in their names, which would otherwise make nested
  // directories.
  std::replace(test.begin(), test.end(), '/', '-');
  const fs::path directory = (fs::is_directory(memory) ? memory : fs::path(testing::TempDir())) /
                             (prefix + "-" + std::to_string(getpid()) + "-" + test);
  fs::remove_all(directory);
  fs::create_directories(directory);
  return directory;
}

long kill_at_random_points(const std::vector<std::string> &command, const fs::path &board,
                           const Snapshot &old, int signal, int kills,
                           const std::function<void(const std::string &kill)> &check) {
  const fs::path count = fs::temp_directory_path() / ("kill-shim-count-" + std::to_string(getpid()));
  restore(old, board);
  spawn_and_wait(command, {shim_preload(), "KILL_SHIM_COUNT=" + count.string()});
  // The counting run must have left a number in the file; std::stol throws on empty text.
  const long calls = std::stol(file_bytes(count));
  fs::remove(count);
  const Snapshot whole_run = snapshot(board);
  // A fixed seed for each signal repeats the same kill points on every run that counts the same
  // calls.
  std::mt19937 random(kSeed + static_cast<unsigned>(signal));
  // Both ends are included, so the first and the last call can be hit; the count must be at least
  // 1.
  std::uniform_int_distribution<long> point(1, calls);
  for (int kill = 0; kill < kills; ++kill) {
    restore(old, board);
    const long at = point(random);
    spawn_and_wait(command, {shim_preload(), "KILL_SHIM_AT=" + std::to_string(at),
                             "KILL_SHIM_SIGNAL=" + std::to_string(signal)});
    check("signal " + std::to_string(signal) + " at call " + std::to_string(at) + " of " +
          std::to_string(calls));
  }
  // Leaves the board as the uninterrupted run made it, whatever the last kill did.
  restore(whole_run, board);
  return calls;
}

int run(const std::vector<std::string> &command) {
  const int status = spawn_and_wait(command, {});
  // A command ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SmallFilesystem::SmallFilesystem(const fs::path &mount_point, std::size_t bytes) : mount_point_(mount_point) {
  fs::create_directories(mount_point);
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    // Mounting needs privileges a test run may lack, so the reason is kept instead of thrown.
    refusal_ = "cannot mount a small tmpfs at " + mount_point.string() + ": " + std::strerror(errno);
  }
}

SmallFilesystem::~SmallFilesystem() {
  // The mount must go before its directory can be removed; the error code overload keeps the
  // destructor from throwing.
  if (mounted_) ::umount(mount_point_.c_str());
  std::error_code ignored;
  fs::remove(mount_point_, ignored);
}

void SmallFilesystem::fill_leaving(const fs::path &filler, std::size_t free_bytes) const {
  struct statvfs space {};
  if (::statvfs(mount_point_.c_str(), &space) != 0) throw std::runtime_error("cannot stat the tmpfs");
  const std::size_t available = static_cast<std::size_t>(space.f_bavail) * space.f_frsize;
  // Checked before the subtraction below, which is unsigned and would wrap. With 256 free blocks
  // of 4096 bytes, 1048576 are available; leaving 65536 writes a filler of 983040.
  if (available < free_bytes) throw std::runtime_error("the tmpfs has too little room for the test");
  std::ofstream(filler, std::ios::binary) << std::string(available - free_bytes, '\0');
}

}  // namespace commit_kills
