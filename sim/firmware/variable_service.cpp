#include "sim/firmware/variable_service.h"

#include <algorithm>
#include <iterator>

#include "sim/base/byte_words.h"
#include "sim/base/utf16_name.h"
#include "sim/firmware/request_record.h"

namespace sim {
namespace {

constexpr std::uint8_t kSetVariable = 3;
constexpr std::uint32_t kNameUnitLimit = 256;

constexpr std::uint8_t kAcknowledged = 0;
constexpr std::uint8_t kStatusSuccess = 0;
constexpr std::uint8_t kStatusInvalidParameter = 0x82;
constexpr std::uint32_t kResultSet = 0;
constexpr std::uint32_t kResultFailed = 1;

// A command word of 0x03EF gives 3.
std::uint8_t sub_command(const VariableRequestHeader &header) {
  return static_cast<std::uint8_t>(header.command >> 8);
}

}  // namespace

bool VariableService::handle(std::uint8_t command, const SmiRegisters &registers) {
  if (command != kSmiVariableService) return false;
  BoardLock lock(mutex_);
  run(registers[kVariableHeaderRegister]);
  return true;
}

void VariableService::run(std::uint64_t header_address) {
  auto header_bytes = memory_.bytes(header_address, sizeof(VariableRequestHeader), "variable request header");
  // Without a header there is nowhere to answer, yet handle still reports the command as taken.
  if (!header_bytes) return;
  const auto header = record_of<VariableRequestHeader>(*header_bytes);
  auto request_bytes = memory_.bytes(header.request, sizeof(VariableRequest), "variable request");
  // The order matters: the request is dereferenced last, once it is known to be in RAM, and a set
  // fault status stops the store from changing.
  const bool set = request_bytes && sub_command(header) == kSetVariable && !failure_ &&
                   set_variable(record_of<VariableRequest>(*request_bytes));
  const std::uint8_t status = set ? kStatusSuccess : failure_.value_or(kStatusInvalidParameter);
  // Status 0x82 gives the word 0x8200.
  write_le(*header_bytes, offsetof(VariableRequestHeader, command),
           std::uint32_t{status} << 8 | kAcknowledged);
  write_le(*header_bytes, offsetof(VariableRequestHeader, result), set ? kResultSet : kResultFailed);
}

bool VariableService::set_variable(const VariableRequest &request) {
  Guid guid;
  std::copy(std::begin(request.guid), std::end(request.guid), guid.bytes.begin());
  // All 512 bytes must be in RAM, even for a shorter name.
  auto name = memory_.bytes(request.name, kNameUnitLimit * sizeof(char16_t), "variable name");
  auto data = memory_.bytes(request.data, request.size, "variable data");
  if (!name || !data) return false;
  nvram_.define({utf16_name(*name), guid}, {data->begin(), data->end()});
  return true;
}

void VariableService::fail_requests(std::uint8_t status) {
  BoardLock lock(mutex_);
  failure_ = status == kStatusSuccess ? std::nullopt : std::optional<std::uint8_t>(status);
}

}  // namespace sim
