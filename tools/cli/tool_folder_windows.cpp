#include <windows.h>

#include <string>

#include "tools/cli/tool_library.h"

namespace cli {

std::filesystem::path tool_folder() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
    path.resize(path.size() * 2);
  path.resize(length);
  return std::filesystem::path(path).parent_path();
}

}  // namespace cli
