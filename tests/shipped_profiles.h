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

inline std::filesystem::path profile_directory() {
  return std::filesystem::path(TAVRIN_SOURCE_DIR) / "boards";
}

// The profiles' names, sorted: their files' names without ".json".
inline std::vector<std::string> shipped_profile_names() {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(profile_directory())) {
    const std::filesystem::path &file = entry.path();
    if (file.extension() == ".json" && file.filename() != "board.schema.json")
      names.push_back(file.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The shipped profile of that name; the test fails without one.
inline sim::BoardDescription shipped_profile(const std::string &name) {
  std::ifstream in(profile_directory() / (name + ".json"), std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no shipped profile " << name;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return sim::parse_board_description(text.str());
}

}  // namespace profile_test
