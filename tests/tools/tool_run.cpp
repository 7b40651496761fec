/*
 * Holds the helpers that need no platform calls: reading captured output back, splitting it into
 * lines and adding the library option to a command line.
 */
#include "tool_run.h"

#include <fstream>
#include <sstream>

namespace tool_test {

std::string contents(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // A file that could not be opened adds nothing to the stream, so the result is an empty string,
  // the same as for an empty file.
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> found;
  std::istringstream in(text);
  // A final line end starts no further line: "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(in, line);) found.push_back(line);
  return found;
}

std::vector<std::string> with_item_library(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--library", ITEM_LIBRARY});
  return arguments;
}

}  // namespace tool_test
