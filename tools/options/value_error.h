// A value the user gave that the tool refuses: not a value of the item, of
// the option or of the operand it was given for. The command line reports
// it as a wrong command line (exit status 2, cli::UsageError), the page's
// API as a bad request (HTTP 400); either way nothing was written.
#pragma once

#include "tools/cli/command_line.h"

namespace tool {

class ValueError : public cli::UsageError {
 public:
  using cli::UsageError::UsageError;
};

}  // namespace tool
