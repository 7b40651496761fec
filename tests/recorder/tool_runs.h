// The tools run as a user runs them, through a shell, each with its output,
// error and trace in files of a test's folder, and the environment that
// puts the recording driver in front of the board's driver library.
#pragma once

#include <filesystem>
#include <string>

namespace recorder_test {

struct ToolRun {
  int exit_status;
  std::string out;
  std::string err;
  std::string trace;
};

std::string file_text(const std::filesystem::path &file);

// Where a run's trace goes when the command asks for one (--trace=FILE).
std::filesystem::path trace_file(const std::filesystem::path &folder);

// The command (a tool and its arguments) with `environment` before it,
// standard input /dev/null.
ToolRun run_tool(const std::filesystem::path &folder, const std::string &environment,
                 const std::string &command);

// The variables that record the calls into `recording`, through this
// build's recorder and driver library or through the ones in `folder` (a
// build's bin/).
std::string recording_environment(const std::string &recording);
std::string recording_environment(const std::string &recording, const std::filesystem::path &folder);

}  // namespace recorder_test
