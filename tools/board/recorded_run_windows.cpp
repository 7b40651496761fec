#include <stdexcept>

#include "tools/board/recording_replay.h"

namespace tool {

// A recorded run goes through the Linux recording driver, which the
// program loads before the real driver (LD_PRELOAD); Windows has no such
// order, so the replay is Linux's alone.
int run_recorded(const std::vector<std::string> &arguments, const std::filesystem::path &,
                 const std::filesystem::path &) {
  throw std::runtime_error("cannot run " +
                           (arguments.empty() ? std::string("the recorded program") : arguments.front()) +
                           " again here: tavrin board replay runs on Linux, through its recording driver");
}

}  // namespace tool
