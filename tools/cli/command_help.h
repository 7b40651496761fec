// What a command's help says around its options, kept for the help, the
// manual page and the completion script alike.
#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <string_view>
#include <vector>

namespace cli {

struct CommandHelp {
  std::string_view name;
  std::string_view summary;                    // one line for the tool's list of commands
  std::string_view description;                // the usage lines, then what the command does
  std::string_view exit_status;                // when it exits 0, 1 and 2
  std::vector<std::string_view> details = {};  // further paragraphs: the operands, the board
};

using CommandHelps = std::map<const CLI::App *, CommandHelp>;

}  // namespace cli
