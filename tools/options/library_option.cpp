#include "tools/options/library_option.h"

#include "tools/cli/tool_library.h"

namespace tool {

namespace {

constexpr std::string_view kItemLibraryFile = TAVRIN_ITEM_LIBRARY_NAME;

}  // namespace

void add_library_option(CLI::App &command, std::string &path) {
  command
      .add_option("--library", path,
                  "the item library to load (default: " + std::string(kItemLibraryFile) + " beside tavrin)")
      ->type_name("PATH");
}

std::filesystem::path item_library_path(const std::string &option) {
  if (!option.empty()) return option;
  return cli::library_beside_tool(kItemLibraryFile);
}

}  // namespace tool
