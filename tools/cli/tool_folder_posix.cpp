#include "tools/cli/tool_library.h"

namespace cli {

namespace {

constexpr std::string_view kThisExecutable = "/proc/self/exe";

}  // namespace

std::filesystem::path tool_folder() { return std::filesystem::read_symlink(kThisExecutable).parent_path(); }

}  // namespace cli
