// A command line run through the platform's shell, as a user types it.
#pragma once

#include <string>

namespace flash_test {

// Runs `command_line` with the environment variable `name` set to `value`,
// its standard output to the file `out` and its errors to the file `err`.
// Returns its exit status, -1 when it did not exit.
int run_shell_command(const std::string &name, const std::string &value, const std::string &command_line,
                      const std::string &out, const std::string &err);

}  // namespace flash_test
