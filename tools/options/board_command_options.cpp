#include "tools/options/board_command_options.h"

#include "tools/cli/board_directory.h"
#include "tools/options/library_option.h"

namespace tool {

void BoardCommandOptions::add_to(CLI::App &command) {
  cli::add_board_option(command, board);
  add_library_option(command, library);
}

}  // namespace tool
