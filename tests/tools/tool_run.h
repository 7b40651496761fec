// Runs the tavrin executable as a shell would and keeps what it printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tool_test {

struct ToolRun {
  int exit_status;
  std::string out;
  std::string err;
};

// Each run has a board directory of its own ($TAVRIN_BOARD_DIR), removed
// after the run; a test that keeps a board between runs gives --board.
ToolRun run_tavrin(const std::vector<std::string> &arguments);
// The same with SIGINT pending from the start, held back until the tool
// waits for it: a --watch prints its first frame and ends.
ToolRun run_tavrin_interrupted(const std::vector<std::string> &arguments);

// What the loader says, after the file's name and a colon, of a library
// file that does not exist.
extern const std::string_view kNoSuchLibrary;

// The file's identity in its file system (its inode), which a save changes:
// it renames a new file over the old one. 0 when there is no such file.
std::uint64_t file_identity(const std::filesystem::path &file);

// The whole file, as bytes.
std::string contents(const std::filesystem::path &file);

// The text's lines, without their line ends.
std::vector<std::string> lines(const std::string &text);

// The arguments followed by --library and the item library under test.
std::vector<std::string> with_item_library(std::vector<std::string> arguments);

// This process's environment, NAME=VALUE strings, with the variable `name`
// set to `value`.
std::vector<std::string> environment_with(std::string_view name, const std::string &value);

// The strings as the null-ended array of pointers that posix_spawn takes;
// they point into `strings`, which must outlive them.
std::vector<char *> pointers(std::vector<std::string> &strings);

}  // namespace tool_test
