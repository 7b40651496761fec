// The options every command that loads the item library on the virtual
// board takes: --board DIR and --library PATH.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tool {

struct BoardCommandOptions {
  std::string board;
  std::string library;

  void add_to(CLI::App &command);
};

}  // namespace tool
