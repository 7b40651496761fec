// Tavrin32's trace formatter with any format and arguments: the format is
// the input's first string, cut before its ninth '%' (no format takes more
// arguments than it has directives); eight arguments follow, each a string
// of the input (or null), passed as the pointer that %s takes and whose
// low bits %x, %d, %u and %c read. Every expansion must fit the trace
// buffer.
//
// Input: the format up to a NUL, a u8 of null-argument bits, then the
// arguments, each up to a NUL.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "items/core/trace.h"
#include "sim/board/board.h"

namespace {

constexpr std::size_t kArguments = 8;
constexpr std::size_t kLongestExpansion = 127;

// The strings of the input, each up to a NUL or the input's end.
std::vector<std::string> strings(const std::uint8_t *data, std::size_t size) {
  std::vector<std::string> found(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      found.emplace_back();
    } else {
      found.back().push_back(static_cast<char>(data[i]));
    }
  }
  return found;
}

// The format cut before its directive past the arguments passed.
std::string within_arguments(const std::string &format) {
  std::size_t directives = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && ++directives > kArguments) return format.substr(0, i);
  }
  return format;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::vector<std::string> parts = strings(data, size);
  const std::string format = within_arguments(parts[0]);
  const std::uint8_t nulls =
      parts.size() > 1 && !parts[1].empty() ? static_cast<std::uint8_t>(parts[1][0]) : 0;
  const char *arguments[kArguments];
  for (std::size_t i = 0; i < kArguments; ++i) {
    const bool null = (nulls >> i & 1) != 0;
    arguments[i] = null ? nullptr : i + 2 < parts.size() ? parts[i + 2].c_str() : "";
  }
  const char *text = FormatTrace(format.c_str(), arguments[0], arguments[1], arguments[2], arguments[3],
                                 arguments[4], arguments[5], arguments[6], arguments[7]);
  if (std::strlen(text) > kLongestExpansion) {
    std::fprintf(stderr, "the expansion is %zu characters long\n", std::strlen(text));
    std::abort();
  }
  Trace(format.c_str(), arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5],
        arguments[6], arguments[7]);
  sim::board().debug().clear();
  sim::board().log().clear();
  return 0;
}
