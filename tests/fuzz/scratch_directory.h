// Where a fuzz target keeps the files it writes for each input: in
// memory-backed storage where the system has it, so that they write no
// disk, under a name of the target's and this process's own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

inline std::filesystem::path scratch_path(std::string_view name) {
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path parent =
      std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
  return parent / (std::string(name) + "-" + std::to_string(getpid()));
}

}  // namespace fuzz
