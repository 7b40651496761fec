// Whole-file reads and writes for the board's state files. Errors are
// std::system_error with a message that starts with the file's path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The file's bytes, or none when there is no such file.
std::optional<std::string> read_file_if_present(const std::filesystem::path &file);

// Writes the bytes to a new file beside `file`, flushes it to the disk and
// renames it over `file`, so that `file` is always either the old or the
// new one in full. The new file is readable by its owner only.
void replace_file(const std::filesystem::path &file, std::string_view bytes);

}  // namespace sim
