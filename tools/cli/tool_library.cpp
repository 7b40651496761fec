#include "tools/cli/tool_library.h"

namespace cli {

std::filesystem::path library_beside_tool(std::string_view file_name) {
  const std::filesystem::path folder = tool_folder();
  const std::filesystem::path beside = folder / file_name;
  if (std::filesystem::exists(beside)) return beside;
  return folder.parent_path() / TAVRIN_INSTALL_LIBDIR / file_name;
}

}  // namespace cli
