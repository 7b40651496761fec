/*
 * Finds the firmware tool and runs it to its end, collecting what it prints. run_flash_tool starts
 * the child with both output streams on one pipe, reads the pipe until it closes, and only then
 * waits for the exit status. That order matters: a child that fills the pipe blocks until someone
 * reads, so waiting first could hang both processes.
 */
#include "tools/serve/flash_tool.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "tools/cli/tool_library.h"

extern char **environ;

namespace tool::serve {

namespace {

constexpr std::string_view kFlashToolFile = "tavrin-flash";
// In the build trees, tavrin-flash is built by the linux-x64 preset, into
// build/linux-x64/bin beside this preset's build/PRESET/bin.
constexpr std::string_view kFlashBuildTreeFolder = "../../linux-x64/bin";
constexpr char kPathSeparator = ':';
// The tool prints a few dozen lines; anything past this is dropped.
constexpr std::size_t kLongestOutput = 64 * 1024;

bool is_executable(const std::filesystem::path &file) {
  // The file type is checked too, because a directory can pass the X_OK test.
  return std::filesystem::is_regular_file(file) && access(file.c_str(), X_OK) == 0;
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string read_all(int fd) {
  std::string output;
  std::array<char, 4096> chunk{};
  for (;;) {
    ssize_t count = read(fd, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return output;
    // Past the limit the loop still reads and discards, so that the child can finish writing and
    // exit.
    if (output.size() < kLongestOutput)
      output.append(chunk.data(), std::min<std::size_t>(count, kLongestOutput - output.size()));
  }
}

int exit_status_of(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "cannot wait for tavrin-flash");
  }
  // A child ended by a signal has no exit status of its own and is reported as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}

}  // namespace

std::optional<std::filesystem::path> find_flash_tool() {
  const std::filesystem::path own_folder = cli::tool_folder();
  for (const std::filesystem::path &candidate :
       {own_folder / kFlashToolFile,
        (own_folder / kFlashBuildTreeFolder / kFlashToolFile).lexically_normal()}) {
    if (is_executable(candidate)) return candidate;
  }
  const char *path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    std::size_t end = folders.find(kPathSeparator);
    std::string_view folder = folders.substr(0, end);
    if (!folder.empty() && is_executable(std::filesystem::path(folder) / kFlashToolFile))
      return std::filesystem::path(folder) / kFlashToolFile;
    // After the last folder there is no separator and the rest becomes empty, which ends the loop.
    // "/a::/b" tries /a, skips the empty entry, then tries /b.
    folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
  }
  return std::nullopt;
}

FlashToolRun run_flash_tool(const std::filesystem::path &tool, const std::filesystem::path &board,
                            const std::vector<std::string> &arguments) {
  std::vector<std::string> words{tool.string(), "--board", board.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  // argv points into the strings of words, so words must be complete before this loop and stay
  // unchanged until the spawn.
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::array<int, 2> pipe_ends{};
  // Close-on-exec keeps the pipe's own descriptors out of the child, and out of other children
  // started meanwhile by other threads; the copies made by dup2 stay open in it.
  if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot start tavrin-flash");
  Descriptor reading(pipe_ends[0]);
  pid_t child = 0;
  {
    // This scope closes the parent's writing end before the reading starts. While it was open,
    // read_all would never see the end of the output.
    Descriptor writing(pipe_ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writing.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writing.get(), STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // posix_spawn returns its error number rather than setting errno.
    int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start tavrin-flash");
  }
  std::string output = read_all(reading.get());
  return {exit_status_of(child), std::move(output)};
}

}  // namespace tool::serve
