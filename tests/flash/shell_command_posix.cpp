#include <sys/wait.h>

#include <cstdlib>

#include "tests/flash/shell_command.h"

namespace flash_test {

int run_shell_command(const std::string &name, const std::string &value, const std::string &command_line,
                      const std::string &out, const std::string &err) {
  const std::string command = name + "=" + value + " " + command_line + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace flash_test
