/*
 * Turns a trace option into a request and opens the stream the request names for a trace session.
 * The parser handles one argument at a time and tells "not a trace option" (no value) from a
 * malformed one (an exception).
 */
#include "sim/trace_output.h"

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sim {
namespace {

constexpr std::string_view kTextOption = "--trace";
constexpr std::string_view kJsonOption = "--trace-json";

// Standard error is the default; a named file is truncated, and a failure to open it throws with
// the file's name.
std::ostream &open(std::ofstream &file, const TraceRequest &request) {
  if (!request.file) return std::cerr;
  file.open(*request.file, std::ios::binary | std::ios::trunc);
  if (!file) throw std::system_error(errno, std::generic_category(), request.file->string());
  return file;
}

}  // namespace

std::optional<TraceRequest> trace_option(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  if (name != kTextOption && name != kJsonOption) return std::nullopt;
  TraceRequest request;
  request.format = name == kJsonOption ? TraceFormat::kJson : TraceFormat::kText;
  if (equals != std::string_view::npos) {
    // "--trace=" has nothing after the sign and is refused, while plain "--trace" leaves the file
    // unset.
    if (equals + 1 == argument.size())
      throw std::invalid_argument("option '" + std::string(name) + "' needs a file after '='");
    request.file = std::filesystem::path(argument.substr(equals + 1));
  }
  return request;
}

TraceOutput::TraceOutput(const TraceRequest &request) : session_(open(file_, request), request.format) {}

}  // namespace sim
