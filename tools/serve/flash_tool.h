// The firmware tool, tavrin-flash, run as a child process: the firmware
// library is 64-bit and this process, which loads the 32-bit item library,
// cannot load it beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tool::serve {

struct FlashToolRun {
  int exit_status;
  std::string output;  // standard output and standard error, as printed
};

// tavrin-flash beside this executable (installed), else in the linux-x64
// build tree beside this one (build/linux-x64/bin), else the first one on
// PATH; nothing when there is none.
std::optional<std::filesystem::path> find_flash_tool();

// Runs the tool on the board directory with the arguments after its board
// options. Throws std::runtime_error when it cannot be started.
FlashToolRun run_flash_tool(const std::filesystem::path &tool, const std::filesystem::path &board,
                            const std::vector<std::string> &arguments);

}  // namespace tool::serve
