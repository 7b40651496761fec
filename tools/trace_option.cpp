/*
 * Takes the trace options out of the arguments and keeps the resulting output reachable through a
 * file-wide pointer, which trace_board uses to attach a board. The scope owns the output, so
 * boards must be attached while it lives.
 */
#include "tools/trace_option.h"

#include <optional>
#include <stdexcept>

#include "tools/command.h"

namespace tool {

namespace {

constexpr std::string_view kEndOfOptions = "--";

// The trace of the scope that is open, if any.
sim::TraceOutput *open_trace = nullptr;

}  // namespace

TraceScope::TraceScope(std::vector<std::string_view> &arguments) {
  std::optional<sim::TraceRequest> request;
  for (auto argument = arguments.begin(); argument != arguments.end() && *argument != kEndOfOptions;) {
    std::optional<sim::TraceRequest> found;
    try {
      found = sim::trace_option(*argument);
    } catch (const std::invalid_argument &error) {
      throw UsageError(error.what());
    }
    if (!found) {
      ++argument;
      continue;
    }
    // A later trace option replaces an earlier one; erase returns the next argument, so the
    // iterator is not advanced here.
    request = found;
    argument = arguments.erase(argument);
  }
  if (!request) return;
  output_ = std::make_unique<sim::TraceOutput>(*request);
  open_trace = output_.get();
}

TraceScope::~TraceScope() {
  // Runs before output_ is destroyed, and leaves the pointer alone if it belongs to another scope.
  if (open_trace == output_.get()) open_trace = nullptr;
}

void trace_board(sim::Board &board) {
  if (open_trace != nullptr) open_trace->attach(board);
}

}  // namespace tool
