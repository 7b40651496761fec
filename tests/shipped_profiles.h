// The board profiles shipped in boards/, read as the tools read them, for
// the tests that run the libraries on every one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/state/board_file.h"

namespace profile_test {

struct ShippedProfile {
  std::string name;
  sim::BoardDescription description;
};

inline std::vector<ShippedProfile> shipped_profiles() {
  std::vector<ShippedProfile> profiles;
  for (const auto &entry :
       std::filesystem::directory_iterator(std::filesystem::path(TAVRIN_SOURCE_DIR) / "boards")) {
    const std::filesystem::path &file = entry.path();
    if (file.extension() != ".json" || file.filename() == "board.schema.json") continue;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    profiles.push_back({file.stem().string(), sim::parse_board_description(text.str())});
  }
  return profiles;
}

inline std::vector<std::string> shipped_profile_names() {
  std::vector<std::string> names;
  for (const ShippedProfile &profile : shipped_profiles()) names.push_back(profile.name);
  std::sort(names.begin(), names.end());
  return names;
}

// The shipped profile of that name; the test fails without one.
inline sim::BoardDescription shipped_profile(const std::string &name) {
  for (const ShippedProfile &profile : shipped_profiles()) {
    if (profile.name == name) return profile.description;
  }
  ADD_FAILURE() << "no shipped profile " << name;
  return {};
}

}  // namespace profile_test
