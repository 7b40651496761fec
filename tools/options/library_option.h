// The --library option of the commands that load the item library.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace tool {

void add_library_option(CLI::App &command, std::string &path);

// The path given with --library, or the item library beside this tool.
std::filesystem::path item_library_path(const std::string &option);

}  // namespace tool
