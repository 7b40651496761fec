#include <algorithm>
#include <cctype>

#include "tools/cli/shell_word.h"

namespace cli {

namespace {

// Letters a shell takes as they stand, outside quotes.
bool is_plain_word(std::string_view word) {
  return !word.empty() && std::ranges::all_of(word, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("-_./=+:,@%").find(c) != std::string_view::npos;
  });
}

}  // namespace

// In single quotes, a single quote written as '\''.
std::string shell_word(std::string_view word) {
  if (is_plain_word(word)) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace cli
