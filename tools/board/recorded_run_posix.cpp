/*
 * Starts a recorded program again as a child process and waits for its end. run_recorded settles
 * the program's path first, since both driver libraries are looked for relative to its folder, and
 * throws before starting anything if one of the three files is absent. It then builds an
 * environment that preloads the recording driver and names the real driver and the output file for
 * it. The child's wait status is turned into a single number for the caller.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tools/board/recording_replay.h"

extern char **environ;

namespace tool {

namespace {

// The program as the recording names it: a path as it stands, a bare name
// looked up on PATH.
std::filesystem::path program_path(const std::string &program) {
  if (program.find('/') != std::string::npos) return program;
  const char *path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry stands for the current folder, so "a::b" searches a, then ".", then b.
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error("the recorded program " + program + " is not on PATH");
}

std::filesystem::path existing(const std::filesystem::path &file, const std::string &what) {
  if (!std::filesystem::exists(file)) throw std::runtime_error(what + " " + file.string() + " is not there");
  return file;
}

}  // namespace

int run_recorded(const std::vector<std::string> &arguments, const std::filesystem::path &board,
                 const std::filesystem::path &recording) {
  if (arguments.empty()) throw std::runtime_error("the recording names no program");
  const std::filesystem::path program = existing(program_path(arguments.front()), "the recorded program");
  const std::filesystem::path folder = program.parent_path();
  const std::filesystem::path recorder = existing(folder / "recorder" / "libXelt.so", "the recording driver");
  const std::filesystem::path driver = existing(folder / "libXelt.so", "the driver library");

  std::vector<std::string> environment;
  for (char **variable = environ; *variable; ++variable) {
    const std::string_view entry(*variable);
    // Inherited settings are dropped, so that the child sees one value for each name added below.
    if (entry.starts_with("TAVRIN_BOARD_DIR=") || entry.starts_with("LD_PRELOAD=") ||
        entry.starts_with("XELT_RECORD_"))
      continue;
    environment.emplace_back(entry);
  }
  environment.push_back("TAVRIN_BOARD_DIR=" + std::filesystem::absolute(board).string());
  environment.push_back("LD_PRELOAD=" + recorder.string());
  environment.push_back("XELT_RECORD_DRIVER=" + driver.string());
  environment.push_back("XELT_RECORD_FILE=" + recording.string());

  std::vector<char *> argv, envp;
  // argv and envp borrow the strings' storage, so arguments and environment must stay unchanged
  // until the spawn; both arrays end in a null pointer.
  for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  for (const std::string &entry : environment) envp.push_back(const_cast<char *>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null",
                                     descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t child = 0;
  // Runs the resolved path while argv[0] keeps the recorded name. posix_spawn returns its error
  // number instead of setting errno.
  const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot run " + program.string() + ": " + std::strerror(failed));
  int status = 0;
  // A signal handled in this process can interrupt the wait, which is then taken up again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost " + program.string() + ": " + std::strerror(errno));
  }
  // As a shell reports it: an exit with 3 gives 3, an end by signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tool
