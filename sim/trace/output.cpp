/*
 * Parses the trace options of a command line and connects boards to the output they ask for. A
 * tool takes its options out of the arguments, opens a scope with the resulting request, and then
 * hands each board to trace_board. The scope and trace_board meet through one file-wide pointer,
 * so a board handed over before the scope opens or after it closes is not traced.
 */
#include "sim/trace/output.h"

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sim {
namespace {

constexpr std::string_view kTextOption = "--trace";
constexpr std::string_view kJsonOption = "--trace-json";
constexpr std::string_view kEndOfOptions = "--";
// The file named "-" is standard output.
constexpr std::string_view kStandardOutput = "-";

// The output of the scope that is open, if any.
TraceOutput *open_output = nullptr;

// The file is opened only when a real name was given; the caller owns it and must keep it alive as
// long as the returned stream is used.
std::ostream &open(std::ofstream &file, const TraceRequest &request) {
  if (!request.file) return std::cerr;
  if (*request.file == kStandardOutput) return std::cout;
  file.open(*request.file, std::ios::binary | std::ios::trunc);
  if (!file) throw std::system_error(errno, std::generic_category(), request.file->string());
  return file;
}

}  // namespace

std::optional<TraceRequest> trace_option(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  // Without an equals sign the position is npos and the whole argument is the name.
  // "--trace=a.txt" splits into "--trace" and "a.txt".
  const std::string_view name = argument.substr(0, equals);
  if (name != kTextOption && name != kJsonOption) return std::nullopt;
  TraceRequest request;
  request.format = name == kJsonOption ? TraceFormat::kJson : TraceFormat::kText;
  if (equals != std::string_view::npos) {
    if (equals + 1 == argument.size())
      throw std::invalid_argument("option '" + std::string(name) + "' needs a file after '='");
    request.file = std::filesystem::path(argument.substr(equals + 1));
  }
  return request;
}

// The file is declared before the session, so it exists when opened here and outlives the
// session's final flush.
TraceOutput::TraceOutput(const TraceRequest &request) : session_(open(file_, request), request.format) {}

std::optional<TraceRequest> take_trace_options(std::vector<const char *> &arguments) {
  std::optional<TraceRequest> request;
  for (auto argument = arguments.begin(); argument != arguments.end() && *argument != kEndOfOptions;) {
    if (std::optional<TraceRequest> found = trace_option(*argument)) {
      // A later option replaces the earlier request entirely, its file included.
      request = found;
      argument = arguments.erase(argument);
      // "--trace -" as "--trace=-": a dash right after the option is its file.
      if (!request->file && argument != arguments.end() && *argument == kStandardOutput) {
        request->file = std::filesystem::path(kStandardOutput);
        argument = arguments.erase(argument);
      }
    } else {
      ++argument;
    }
  }
  return request;
}

TraceScope::TraceScope(const std::optional<TraceRequest> &request) {
  if (!request) return;
  output_.emplace(*request);
  open_output = &*output_;
}

TraceScope::~TraceScope() {
  // Clears the pointer only if it still names this scope's output, so a scope opened later keeps
  // its own.
  if (output_ && open_output == &*output_) open_output = nullptr;
}

void trace_board(Board &board) {
  if (open_output != nullptr) open_output->attach(board);
}

}  // namespace sim
