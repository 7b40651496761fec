/*
 * Binds the shared options to the struct's own fields, so the struct must outlive the parser's
 * run.
 */
#include "tools/board_command_options.h"

#include "tools/board_option.h"
#include "tools/command.h"
#include "tools/library_option.h"

namespace tool {

void BoardCommandOptions::add_to(OptionParser &options) {
  options.flag(kHelpOption, help);
  add_board_option(options, board);
  add_library_option(options, library);
}

}  // namespace tool
