#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "tools/cli/private_directory.h"

namespace cli {

// mkdtemp makes it with the mode 0700.
std::filesystem::path make_private_directory(std::string_view stem) {
  std::string name = (std::filesystem::temp_directory_path() / (std::string(stem) + ".XXXXXX")).string();
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a directory in " + name);
  return name;
}

}  // namespace cli
