// The options every command that works on the virtual board takes: --help,
// --board DIR and --library PATH.
#pragma once

#include <string>

#include "tools/option_parser.h"

namespace tool {

struct BoardCommandOptions {
  bool help = false;
  std::string board;
  std::string library;

  void add_to(OptionParser &options);
};

}  // namespace tool
