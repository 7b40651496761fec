// The --library option of the commands that load the item library.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/option_parser.h"

namespace tool {

constexpr std::string_view kLibraryOptionHelp =
    "  --library PATH  the item library to load (default: libTavrin32.so beside tavrin)\n";

void add_library_option(OptionParser &options, std::string &path);

// The path given with --library, or the item library beside this executable.
std::filesystem::path item_library_path(const std::string &option);

}  // namespace tool
