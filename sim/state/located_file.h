// Reads one of the board directory's JSON files with its parser, so that
// what the parser refuses names the file: "PATH:LINE: what is wrong".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "sim/state/board_directory.h"
#include "sim/state/file_io.h"
#include "sim/state/located_json.h"

namespace sim {

// What `parse` makes of the file's text; `absent` without the file. A
// LineError of the parser becomes BoardStateError naming the file.
template <typename Parse>
std::invoke_result_t<Parse, std::string_view> parse_located_file(
    const std::filesystem::path &file, Parse parse, std::invoke_result_t<Parse, std::string_view> absent) {
  const std::optional<std::string> text = read_file_if_present(file);
  if (!text) return absent;
  try {
    return parse(std::string_view(*text));
  } catch (const LineError &error) {
    throw BoardStateError(file.string() + ":" + std::to_string(error.line()) + ": " + error.what());
  }
}

}  // namespace sim
