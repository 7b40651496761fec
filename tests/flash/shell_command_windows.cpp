#include <cstdlib>

#include "tests/flash/shell_command.h"

namespace flash_test {

// cmd.exe's exit status is its last command's.
int run_shell_command(const std::string &name, const std::string &value, const std::string &command_line,
                      const std::string &out, const std::string &err) {
  const std::string command =
      "set \"" + name + "=" + value + "\" && " + command_line + " >" + out + " 2>" + err;
  return std::system(command.c_str());
}

}  // namespace flash_test
