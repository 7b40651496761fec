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

std::string recording_environment(const std::string &recording) {
  return std::string("LD_PRELOAD=") + RECORDER_PATH + " XELT_RECORD_DRIVER=" + DRIVER_PATH +
         " XELT_RECORD_FILE=" + recording;
}

}  // namespace recorder_test
