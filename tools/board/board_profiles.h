// The shipped board profiles: board files named NAME.json in the profile
// directory, which is the installed data directory (share/tavrin/boards)
// when it is there, else the source tree's boards/ folder. Both paths are
// set when the tool is built.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tool {

struct BoardProfile {
  std::string name;
  std::filesystem::path file;
};

// The profile directory. Throws std::runtime_error when neither is there.
std::filesystem::path profile_directory();

// The profiles, by name.
std::vector<BoardProfile> board_profiles();

// The schema every profile and board file follows, in the profile directory.
std::filesystem::path board_schema_file();

}  // namespace tool
