/*
 * Starts the tool with posix_spawn, its output and error sent to files, waits for it and returns
 * its exit status with what the files hold. Both public runners share one function and differ only
 * in whether SIGINT is blocked in the child and sent at once. The files and the board directory
 * are named after the process id and removed after a completed run, so runs within one process
 * must follow one another, not overlap.
 */
#include "tool_run.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>
#include <filesystem>
#include <string>
#include <string_view>

extern char **environ;

namespace tool_test {

std::vector<std::string> environment_with(std::string_view name, const std::string &value) {
  // The '=' belongs to the prefix so that only this exact name is dropped: replacing
  // TAVRIN_BOARD_DIR leaves a variable TAVRIN_BOARD_DIR2 in place.
  const std::string assignment = std::string(name) + "=";
  std::vector<std::string> environment;
  for (char **variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with(assignment)) environment.emplace_back(*variable);
  }
  environment.push_back(assignment + value);
  return environment;
}

std::vector<char *> pointers(std::vector<std::string> &strings) {
  std::vector<char *> array;
  // Each pointer leads into the string's own buffer, so adding to the vector or changing a string
  // afterwards can leave the array dangling.
  for (auto &string : strings) array.push_back(string.data());
  array.push_back(nullptr);
  return array;
}

namespace {

// Outside the 0 to 255 that WEXITSTATUS yields, so a tool that was killed or never started cannot
// pass for one that exited.
constexpr int kNotExited = -1;
constexpr std::string_view kBoardDirectoryVariable = "TAVRIN_BOARD_DIR";

// Runs tavrin; `interrupted`: with SIGINT sent to it at once and held back
// until it waits for one, as --watch does after its first frame.
ToolRun run(const std::vector<std::string> &arguments, bool interrupted) {
  // Named after this process, so that test processes running side by side keep apart.
  const std::filesystem::path folder = testing::TempDir();
  const std::string stem = "tavrin." + std::to_string(getpid());
  const std::filesystem::path out = folder / (stem + ".out");
  const std::filesystem::path err = folder / (stem + ".err");
  // A board of the run's own that starts as shipped: a run never reaches the user's own board.
  const std::filesystem::path board = folder / (stem + ".board");

  std::vector<std::string> command{TAVRIN_TOOL};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv = pointers(command);
  std::vector<std::string> environment = environment_with(kBoardDirectoryVariable, board.string());
  std::vector<char *> envp = pointers(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // With files instead of pipes the parent can wait first and read later: there is no pipe buffer
  // to fill up and stall the child. O_TRUNC drops whatever an earlier run left under the same
  // name.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (interrupted) {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // A blocked signal stays blocked across the exec, so a SIGINT that arrives before the tool is
    // ready stays pending instead of ending it by the default action.
    posix_spawnattr_setsigmask(&attributes, &interrupt);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  }
  pid_t child = 0;
  int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // Sent before the wait below: until waitpid reaps the child its pid cannot be reused, even if
  // the tool has already ended.
  if (spawned == 0 && interrupted) kill(child, SIGINT);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot run " << argv[0];
    return {kNotExited, "", ""};
  }

  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  // The output is read before the files are removed, and is kept even when a signal ended the tool
  // and the status is kNotExited.
  ToolRun run{WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : kNotExited, contents(out), contents(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  // A run that created no board is fine: remove_all does not fail on a path that does not exist.
  std::filesystem::remove_all(board);
  return run;
}

}  // namespace

const std::string_view kNoSuchLibrary = "cannot open shared object file";

ToolRun run_tavrin(const std::vector<std::string> &arguments) { return run(arguments, false); }

std::uint64_t file_identity(const std::filesystem::path &file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

ToolRun run_tavrin_interrupted(const std::vector<std::string> &arguments) { return run(arguments, true); }

}  // namespace tool_test
