#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tools/cli/private_directory.h"

namespace cli {

namespace {

constexpr int kNameAttempts = 100;

}  // namespace

// The temporary folder is the user's own (%TEMP%); a name another program
// took first is passed over.
std::filesystem::path make_private_directory(std::string_view stem) {
  std::random_device random;
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path candidate = folder / (std::string(stem) + "." + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) return candidate;
    if (error)
      throw std::runtime_error("cannot make a directory in " + folder.string() + ": " + error.message());
  }
  throw std::runtime_error("cannot make a directory in " + folder.string() + ": every name was taken");
}

}  // namespace cli
