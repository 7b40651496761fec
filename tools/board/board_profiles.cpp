/*
 * Finds the shipped board files by listing one folder afresh on each call. The list and the schema
 * path both start from profile_directory, so a missing folder throws from either of them.
 */
#include "tools/board/board_profiles.h"

#include <algorithm>
#include <stdexcept>

#include "tools/cli/tool_library.h"

namespace tool {

namespace {

constexpr std::string_view kProfileExtension = ".json";
constexpr std::string_view kSchemaFileName = "board.schema.json";

}  // namespace

std::filesystem::path profile_directory() {
  const std::filesystem::path directory = cli::tool_folder().parent_path() / TAVRIN_PROFILE_DIRECTORY;
  if (!std::filesystem::is_directory(directory))
    throw std::runtime_error("no board profiles in " + directory.string());
  return directory;
}

std::vector<BoardProfile> board_profiles() {
  std::vector<BoardProfile> profiles;
  for (const auto &entry : std::filesystem::directory_iterator(profile_directory())) {
    const std::filesystem::path &file = entry.path();
    // The schema has the same extension as the profiles, so its full name excludes it.
    if (file.extension() != kProfileExtension || file.filename() == kSchemaFileName) continue;
    profiles.push_back({file.stem().string(), file});
  }
  // directory_iterator promises no order; without the sort the list could differ between systems.
  std::sort(profiles.begin(), profiles.end(),
            [](const BoardProfile &a, const BoardProfile &b) { return a.name < b.name; });
  return profiles;
}

std::filesystem::path board_schema_file() { return profile_directory() / kSchemaFileName; }

}  // namespace tool
