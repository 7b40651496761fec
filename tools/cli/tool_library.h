// Where a tool finds a library it loads: beside the tool in the build tree,
// else in the library folder next to the tool's folder once installed.
#pragma once

#include <filesystem>
#include <string_view>

namespace cli {

// The folder of the running tool's executable.
std::filesystem::path tool_folder();

std::filesystem::path library_beside_tool(std::string_view file_name);

}  // namespace cli
