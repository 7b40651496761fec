#include "tests/recorder/tool_runs.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace recorder_test {

std::string file_text(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ToolRun run_tool(const std::filesystem::path &folder, const std::string &environment,
                 const std::string &command) {
  const std::filesystem::path out = folder / "out", err = folder / "err", trace = trace_file(folder);
  const std::string line =
      environment + " " + command + " </dev/null >" + out.string() + " 2>" + err.string();
  std::filesystem::remove(trace);
  const int status = std::system(line.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_text(out), file_text(err), file_text(trace)};
}

std::filesystem::path trace_file(const std::filesystem::path &folder) { return folder / "trace"; }

namespace {

std::string environment_of(const std::string &recording, const std::string &recorder,
                           const std::string &driver) {
  return "LD_PRELOAD=" + recorder + " XELT_RECORD_DRIVER=" + driver + " XELT_RECORD_FILE=" + recording;
}

}  // namespace

std::string recording_environment(const std::string &recording) {
  return environment_of(recording, RECORDER_PATH, DRIVER_PATH);
}

std::string recording_environment(const std::string &recording, const std::filesystem::path &folder) {
  return environment_of(recording, (folder / "recorder" / "libXelt.so").string(),
                        (folder / "libXelt.so").string());
}

}  // namespace recorder_test
