#include "sim/firmware/variable_handler.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

#include "sim/base/byte_words.h"
#include "sim/base/hex.h"
#include "sim/base/utf16_name.h"
#include "sim/firmware/request_record.h"

namespace sim {
namespace {

// The name up to its first zero character, or the whole name area.
VariableName variable_of(const MailboxVariableRequest &request) {
  VariableName variable;
  std::copy(std::begin(request.guid), std::end(request.guid), variable.guid.bytes.begin());
  variable.name = utf16_name(request.name);
  return variable;
}

std::string describe(const VariableName &variable, std::uint32_t offset, std::uint32_t width) {
  std::ostringstream text;
  text << '"' << ascii_text(variable.name) << "\" offset " << Hex{offset} << " width " << width;
  return text.str();
}

// The value word with every byte from `width` up set to 0xFF.
std::uint32_t with_garbage_above(std::uint32_t value, std::uint32_t width) {
  // With width 1, 0x12 becomes 0xFFFFFF12; with width 4 the loop does not run.
  for (std::uint32_t byte = width; byte < sizeof value; ++byte) value |= std::uint32_t{0xFF} << (8 * byte);
  return value;
}

// Gets or sets the field; a get answers in the value word. Returns the
// request as the answer leaves it.
MailboxVariableRequest serve_variable_request(const MailboxVariableRequest &request,
                                              std::span<std::uint8_t, sizeof(MailboxVariableRequest)> bytes,
                                              Nvram &nvram, FirmwareErrors &errors, VariableAnswer answer) {
  const VariableName variable = variable_of(request);
  MailboxVariableRequest answered = request;
  switch (request.command) {
    case kGetVariableCommand: {
      const std::optional<std::uint32_t> value = nvram.read_field(variable, request.offset, request.width);
      if (!value) errors.record("variable get refused: " + describe(variable, request.offset, request.width));
      const std::uint32_t field = value.value_or(0);
      answered.value =
          answer == VariableAnswer::kGarbageAboveWidth ? with_garbage_above(field, request.width) : field;
      write_le(bytes, offsetof(MailboxVariableRequest, value), answered.value);
      break;
    }
    case kSetVariableCommand:
      if (!nvram.write_field(variable, request.offset, request.width, request.value))
        errors.record("variable set refused: " + describe(variable, request.offset, request.width));
      break;
    default:
      errors.record(
          (std::ostringstream() << "variable request with unknown command " << Hex{request.command}).str());
  }
  return answered;
}

}  // namespace

void handle_variable_request(std::span<std::uint8_t, sizeof(MailboxVariableRequest)> bytes, Nvram &nvram,
                             FirmwareErrors &errors, VariableAnswer answer) {
  const auto request = record_of<MailboxVariableRequest>(bytes);
  const MailboxVariableRequest answered = serve_variable_request(request, bytes, nvram, errors, answer);
  if (std::memcmp(&answered, bytes.data(), sizeof answered) != 0)
    errors.record("variable request changed while it was served: " +
                  describe(variable_of(request), request.offset, request.width));
}

}  // namespace sim
