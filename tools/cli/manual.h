// The manual page and the bash completion script of a tool, written from
// the same definitions as its command line and its help.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>

#include "tools/cli/command_help.h"

namespace cli {

// A man(7) page: the tool's description, then each command's description,
// options and exit status.
void write_man_page(std::ostream &out, const CLI::App &tool, const CommandHelps &helps);

// A bash script that completes the tool's commands and each command's
// options; directories after an option whose value is a DIR, files elsewhere.
void write_bash_completion(std::ostream &out, const CLI::App &tool);

}  // namespace cli
