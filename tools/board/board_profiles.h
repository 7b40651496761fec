// The shipped board profiles: board files named NAME.json in the profile
// directory, share/tavrin/boards beside the tool's bin folder, both where
// the tool is installed and in the build tree, which the build fills from
// the source tree's boards/ folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tool {

struct BoardProfile {
  std::string name;
  std::filesystem::path file;
};

// The profile directory. Throws std::runtime_error when it is not there.
std::filesystem::path profile_directory();

// The profiles, by name.
std::vector<BoardProfile> board_profiles();

// The schema every profile and board file follows, in the profile directory.
std::filesystem::path board_schema_file();

}  // namespace tool
