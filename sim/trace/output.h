// Where the tools write a board's trace: the options --trace[=FILE] (text)
// and --trace-json[=FILE] (one JSON object a line), to the file, which is
// replaced, to standard output for the file "-" (--trace=- or --trace -),
// or without one to standard error, so that standard output stays the
// command's own.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/board/board.h"
#include "sim/trace/session.h"

namespace sim {

struct TraceRequest {
  TraceFormat format = TraceFormat::kText;
  std::optional<std::filesystem::path> file;
};

constexpr std::string_view kTraceOptionHelp =
    "  --trace[=FILE]       print what the command did on the board, decoded, one\n"
    "                       event a line, to FILE (- for standard output) or\n"
    "                       standard error\n"
    "  --trace-json[=FILE]  the same as one JSON object a line\n";

// The request an argument makes when it is a trace option. Throws
// std::invalid_argument for "--trace=" without a file.
std::optional<TraceRequest> trace_option(std::string_view argument);

// Takes the trace options out of a tool's arguments (those before a "--")
// and gives the last one's request. Throws std::invalid_argument for a
// wrong one.
std::optional<TraceRequest> take_trace_options(std::vector<const char *> &arguments);

class TraceOutput {
 public:
  // Throws std::system_error when the file cannot be written.
  explicit TraceOutput(const TraceRequest &request);

  void attach(Board &board) { session_.attach(board); }

 private:
  std::ofstream file_;
  TraceSession session_;
};

// The trace a tool opened for its run, while the scope lives: every board
// handed to trace_board is traced into it. Without a request, nothing is.
class TraceScope {
 public:
  explicit TraceScope(const std::optional<TraceRequest> &request);
  ~TraceScope();
  TraceScope(const TraceScope &) = delete;
  TraceScope &operator=(const TraceScope &) = delete;

 private:
  std::optional<TraceOutput> output_;
};

// Traces the board from now on when a scope's request asked for it.
void trace_board(Board &board);

}  // namespace sim
