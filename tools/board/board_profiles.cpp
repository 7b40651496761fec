#include "tools/board/board_profiles.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tool {

namespace {

constexpr std::string_view kProfileExtension = ".json";
constexpr std::string_view kSchemaFileName = "board.schema.json";

constexpr std::array<const char *, 2> kProfileDirectories{TAVRIN_INSTALLED_PROFILES, TAVRIN_SOURCE_PROFILES};

}  // namespace

std::filesystem::path profile_directory() {
  for (const char *directory : kProfileDirectories) {
    if (std::filesystem::is_directory(directory)) return directory;
  }
  throw std::runtime_error(std::string("no board profiles in ") + kProfileDirectories[0] + " or " +
                           kProfileDirectories[1]);
}

std::vector<BoardProfile> board_profiles() {
  std::vector<BoardProfile> profiles;
  for (const auto &entry : std::filesystem::directory_iterator(profile_directory())) {
    const std::filesystem::path &file = entry.path();
    if (file.extension() != kProfileExtension || file.filename() == kSchemaFileName) continue;
    profiles.push_back({file.stem().string(), file});
  }
  std::sort(profiles.begin(), profiles.end(),
            [](const BoardProfile &a, const BoardProfile &b) { return a.name < b.name; });
  return profiles;
}

std::filesystem::path board_schema_file() { return profile_directory() / kSchemaFileName; }

}  // namespace tool
