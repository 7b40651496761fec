// The trace options every tavrin command takes (sim/trace_output.h): main
// takes them out of the arguments before the command parses the rest, and
// the board session traces the board it loads.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sim/board.h"
#include "sim/trace_output.h"

namespace tool {

// The trace a command line asked for, open while the scope lives.
class TraceScope {
 public:
  // Removes --trace[=FILE] and --trace-json[=FILE] from the arguments
  // (before a "--") and opens the trace they ask for. Throws UsageError for
  // a wrong trace option and std::system_error for a file that cannot be
  // written.
  explicit TraceScope(std::vector<std::string_view> &arguments);
  ~TraceScope();
  TraceScope(const TraceScope &) = delete;
  TraceScope &operator=(const TraceScope &) = delete;

 private:
  std::unique_ptr<sim::TraceOutput> output_;
};

// Traces the board from now on when the command line asked for it.
void trace_board(sim::Board &board);

}  // namespace tool
