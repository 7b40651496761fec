// A fresh directory that only this user can reach, for a run's scratch files.
#pragma once

#include <filesystem>
#include <string_view>

namespace cli {

// Made in the system's temporary folder, named `stem` and a unique ending.
// Throws std::runtime_error when it cannot be made.
std::filesystem::path make_private_directory(std::string_view stem);

}  // namespace cli
