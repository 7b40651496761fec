/*
 * Puts SMI commands into words, with the request that each one points to in RAM. describe_smi has
 * the processor's registers: the command number picks the flash, capsule or variable service, and
 * the registers give the request's address. describe_smi_command has the command alone and reads a
 * mailbox at a fixed address. Both fetch records through record_at; where the RAM reader has no
 * bytes for the address, the line says so in place of the fields.
 */
#include "sim/trace/firmware.h"

#include <map>
#include <string>

#include "sim/base/utf16_name.h"
#include "sim/firmware/acpi_table_image.h"
#include "sim/firmware/capsule_service.h"
#include "sim/firmware/flash_service.h"
#include "sim/firmware/request_record.h"
#include "sim/firmware/variable_handler.h"
#include "sim/firmware/variable_service.h"

namespace sim {
namespace {

// The command is the low byte of the value written: 0x1EF counts as command 0xEF.
constexpr std::uint32_t kSmiCommandMask = 0xFF;

// The record of type Record at the address, as it stands in RAM.
template <typename Record>
std::optional<Record> record_at(const RamReader &ram, std::uint64_t address) {
  const std::optional<std::vector<std::uint8_t>> bytes = ram(address, sizeof(Record));
  if (!bytes) return std::nullopt;
  return record_of<Record>(*bytes);
}

// Serves as the list of flash commands as well as their names: describe_smi sends a command to
// flash_request only if it is a key here.
const std::map<std::uint8_t, const char *> kFlashCommands{{kSmiFlashBegin, "begin session"},
                                                          {kSmiFlashClearNv, "clear NVRAM"},
                                                          {kSmiFlashErase, "erase"},
                                                          {kSmiFlashWrite, "write"},
                                                          {kSmiFlashEnd, "end session"}};

std::string unreadable(std::uint64_t address) { return " request at " + hex(address, 8) + " (not in RAM)"; }

std::string flash_request(std::uint8_t command, const RamReader &ram, std::uint64_t address) {
  // at() throws for a command that is not in the map, so callers must check first, as describe_smi
  // does.
  std::string text = std::string("flash service: ") + kFlashCommands.at(command);
  // Only erase and write have their request read. For the others the address is ignored, so
  // whatever the register holds does not show in the trace.
  if (command != kSmiFlashErase && command != kSmiFlashWrite) return text;
  const std::optional<FlashRequest> request = record_at<FlashRequest>(ram, address);
  if (!request) return text + unreadable(address);
  return text + " offset " + hex(request->offset, 8) + " size " + hex(request->size, 8) + " buffer " +
         hex(request->data_buffer, 8);
}

std::string capsule_request(std::uint8_t command, const RamReader &ram, std::uint64_t address) {
  // The address is where the reply goes, so it is printed and not read as a request.
  if (command == kSmiFlashPolicy) return "capsule service: flash policy, reply at " + hex(address, 8);
  if (command == kSmiLoadCapsuleChunk) {
    const std::optional<CapsuleChunkHeader> chunk = record_at<CapsuleChunkHeader>(ram, address);
    if (!chunk) return "capsule service: load chunk" + unreadable(address);
    return "capsule service: load chunk offset " + hex(chunk->offset, 8) + " size " + hex(chunk->size, 8);
  }
  // Reached by every command that is neither of the two above. It relies on describe_smi letting
  // through only the capsule range; a command added to that range would be worded as a flash
  // method until it has a branch here.
  const std::optional<FlashMethodRequest> method = record_at<FlashMethodRequest>(ram, address);
  if (!method) return "capsule service: flash method" + unreadable(address);
  return "capsule service: flash method " + hex(method->method) + " capsule size " +
         hex(method->capsule_size, 8);
}

std::string variable_service_request(const RamReader &ram, std::uint64_t address) {
  const std::optional<VariableRequestHeader> header = record_at<VariableRequestHeader>(ram, address);
  if (!header) return "variable service:" + unreadable(address);
  // The address of the inner request is printed but not followed.
  return "variable service: command " + hex(header->command, 8) + " request at " + hex(header->request, 8);
}

}  // namespace

TraceEvent describe_smi(const SmiWrite &access, const RamReader &ram) {
  const auto command = static_cast<std::uint8_t>(access.value & kSmiCommandMask);
  std::string text = "command " + hex(command) + " ";
  // The flash commands are looked up before the capsule range is tested, so a number that was in
  // both would be worded as a flash command.
  if (kFlashCommands.contains(command)) {
    text += flash_request(command, ram, access.registers[kFlashRequestRegister]);
  } else if (command >= kSmiLoadCapsuleChunk && command <= kSmiFlashMethod) {
    // The capsule's address is worked out from the whole set of registers, where the other two
    // services take theirs from a single one.
    text += capsule_request(command, ram, capsule_address(access.registers));
  } else if (command == kSmiVariableService) {
    text += variable_service_request(ram, access.registers[kVariableHeaderRegister]);
  } else {
    text += "(no service)";
  }
  return {"smi", text};
}

TraceEvent describe_smi_command(std::uint8_t command, const RamReader &ram) {
  std::string text = "command " + hex(command) + " ";
  // Any other command is answered before RAM is touched, so the mailbox's contents cannot be taken
  // for its request.
  if (command != kVariableSmi) return {"smi", text + "(no service)"};
  const std::optional<MailboxVariableRequest> request =
      record_at<MailboxVariableRequest>(ram, kMailboxAddress);
  if (!request) return {"smi", text + "variable handler:" + unreadable(kMailboxAddress)};
  const char *kind = request->command == kGetVariableCommand   ? "get"
                     : request->command == kSetVariableCommand ? "set"
                                                               : "unknown command";
  text += std::string("variable handler: ") + kind + " \"" + ascii_text(utf16_name(request->name)) +
          "\" offset " + std::to_string(request->offset) + " width " + std::to_string(request->width);
  // The value is shown for a set alone, where it is part of what is asked. A get or an unknown
  // command still shows name, offset and width.
  if (request->command == kSetVariableCommand) text += " value " + hex(request->value, 8);
  return {"smi", text};
}

}  // namespace sim
