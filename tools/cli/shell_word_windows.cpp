#include <algorithm>
#include <cctype>

#include "tools/cli/shell_word.h"

namespace cli {

namespace {

// Letters the command prompt and a program's argument parser take as they
// stand, outside quotes; a path's backslashes among them.
bool is_plain_word(std::string_view word) {
  return !word.empty() && std::ranges::all_of(word, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("-_./\\=+:,@'").find(c) != std::string_view::npos;
  });
}

}  // namespace

// In double quotes, a double quote written as \" and the backslashes before
// it doubled, as a program's argument parser reads them back.
std::string shell_word(std::string_view word) {
  if (is_plain_word(word)) return std::string(word);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace cli
