/*
 * Settles which item library to load: a non-empty option is used as given, otherwise the library
 * is sought beside the executable, with its symlink resolved.
 */
#include "tools/library_option.h"

namespace tool {

namespace {

constexpr std::string_view kLibraryOption = "--library";
constexpr std::string_view kItemLibraryFile = "libTavrin32.so";
constexpr std::string_view kThisExecutable = "/proc/self/exe";

}  // namespace

void add_library_option(OptionParser &options, std::string &path) { options.value(kLibraryOption, path); }

std::filesystem::path item_library_path(const std::string &option) {
  if (!option.empty()) return option;
  return std::filesystem::read_symlink(kThisExecutable).parent_path() / kItemLibraryFile;
}

}  // namespace tool
