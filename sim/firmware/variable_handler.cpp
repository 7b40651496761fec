#include "sim/firmware/variable_handler.h"

#include <algorithm>
#include <sstream>

#include "sim/byte_words.h"
#include "sim/hex.h"
#include "sim/utf16_name.h"

namespace sim {
namespace {

constexpr std::size_t kOffsetField = 0;
constexpr std::size_t kWidthField = 4;
constexpr std::size_t kValueField = 8;
constexpr std::size_t kCommandField = 12;
constexpr std::size_t kGuidField = 16;
constexpr std::size_t kNameField = 32;
constexpr std::size_t kNameCapacity = (kVariableRequestSize - kNameField) / 2;  // UTF-16 characters

// The name up to its first zero character, or the whole name area.
VariableName variable_of(std::span<const std::uint8_t> request) {
  VariableName variable;
  std::copy_n(request.begin() + kGuidField, variable.guid.bytes.size(), variable.guid.bytes.begin());
  variable.name = utf16_name(request.subspan(kNameField, kNameCapacity * sizeof(char16_t)));
  return variable;
}

std::string describe(const VariableName &variable, std::uint32_t offset, std::uint32_t width) {
  std::ostringstream text;
  text << '"';
  for (char16_t character : variable.name) text << (character < 0x80 ? static_cast<char>(character) : '?');
  text << "\" offset " << Hex{offset} << " width " << width;
  return text.str();
}

// The value word with every byte from `width` up set to 0xFF.
std::uint32_t with_garbage_above(std::uint32_t value, std::uint32_t width) {
  for (std::uint32_t byte = width; byte < sizeof value; ++byte) value |= std::uint32_t{0xFF} << (8 * byte);
  return value;
}

}  // namespace

void handle_variable_request(std::span<std::uint8_t, kVariableRequestSize> request, Nvram &nvram,
                             FirmwareErrors &errors, VariableAnswer answer) {
  const std::uint32_t offset = read_le<std::uint32_t>(request, kOffsetField);
  const std::uint32_t width = read_le<std::uint32_t>(request, kWidthField);
  const std::uint32_t command = read_le<std::uint32_t>(request, kCommandField);
  const VariableName variable = variable_of(request);
  switch (command) {
    case kGetVariableCommand: {
      const std::optional<std::uint32_t> value = nvram.read_field(variable, offset, width);
      if (!value) errors.record("variable get refused: " + describe(variable, offset, width));
      const std::uint32_t field = value.value_or(0);
      write_le<std::uint32_t>(
          request, kValueField,
          answer == VariableAnswer::kGarbageAboveWidth ? with_garbage_above(field, width) : field);
      break;
    }
    case kSetVariableCommand:
      if (!nvram.write_field(variable, offset, width, read_le<std::uint32_t>(request, kValueField)))
        errors.record("variable set refused: " + describe(variable, offset, width));
      break;
    default:
      errors.record((std::ostringstream() << "variable request with unknown command " << Hex{command}).str());
  }
}

}  // namespace sim
