// The firmware's SMI handler for variable requests: it reads the 272-byte
// request at offset 0 of the mailbox and gets or sets one 1-, 2- or 4-byte
// field of the named variable, answering in the request's value word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/firmware/firmware_errors.h"
#include "sim/firmware/firmware_settings.h"
#include "sim/firmware/nvram.h"

namespace sim {

constexpr std::uint8_t kVariableSmi = 0x90;
constexpr std::uint32_t kGetVariableCommand = 0x80000006;
constexpr std::uint32_t kSetVariableCommand = 0x80000007;

// The mailbox's variable request: the field's byte offset and width, its
// value, the command, the vendor GUID, and the name in UTF-16 units, low
// byte first, up to its first zero unit or the end of the request.
struct MailboxVariableRequest {
  std::uint32_t offset;
  std::uint32_t width;
  std::uint32_t value;
  std::uint32_t command;
  std::uint8_t guid[16];
  std::uint8_t name[240];
} __attribute__((packed));
static_assert(sizeof(MailboxVariableRequest) == 272);
static_assert(offsetof(MailboxVariableRequest, width) == 4);
static_assert(offsetof(MailboxVariableRequest, value) == 8);
static_assert(offsetof(MailboxVariableRequest, command) == 12);
static_assert(offsetof(MailboxVariableRequest, guid) == 16);
static_assert(offsetof(MailboxVariableRequest, name) == 32);

// A request the store cannot serve is recorded as an error: a get then
// answers 0 and a set writes nothing. A get's answer is then filled above
// the field's width as `answer` says. A request whose bytes another party
// changed while the firmware served it is recorded as an error too.
void handle_variable_request(std::span<std::uint8_t, sizeof(MailboxVariableRequest)> request, Nvram &nvram,
                             FirmwareErrors &errors, VariableAnswer answer);

}  // namespace sim
