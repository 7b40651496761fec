#include "items/platform/firmware_variables.h"

#include <atomic>
#include <cstring>

#include "items/core/spin_guard.h"
#include "items/platform/firmware_mailbox.h"
#include "items/platform/firmware_variable_request.h"
#include "items/platform/port_io.h"

namespace {

// One block for the process; its guard is held from building a request to
// reading the answer back, so two requests never mix in the block or the mailbox.
FW_VARIABLE_REQUEST g_request;
std::atomic_flag g_requestGuard = ATOMIC_FLAG_INIT;

// A name that does not fit the block is never sent.
bool BuildRequest(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset, std::uint32_t width,
                  std::uint32_t value, std::uint32_t command) {
  std::uint32_t length = 0;
  while (name[length] != u'\0') {
    // 120 characters still pass; the 121st makes this return false.
    if (++length > kVariableNameCapacity) {
      return false;
    }
  }
  g_request.offset = offset;
  g_request.width = width;
  g_request.value = value;
  g_request.command = command;
  // Clears what a longer earlier name would leave behind the new one.
  std::memset(g_request.name, 0, sizeof g_request.name);
  std::memcpy(g_request.guid, guid.bytes, sizeof g_request.guid);
  for (std::uint32_t index = 0; index < length; ++index) {
    g_request.name[index] = static_cast<std::uint16_t>(name[index]);
  }
  return true;
}

// Copies the block in and raises the SMI; the firmware answers at once.
// False when the block could not be handed over.
bool SendRequest() {
  if (WriteMailbox(&g_request, 0, sizeof g_request) != 1) {
    return false;
  }
  const std::uint32_t smiPort = GetSmiCommandPort();
  if (smiPort == 0) {
    return false;
  }
  WritePortByte(static_cast<std::uint16_t>(smiPort), kVariableSmi);
  return true;
}

}  // namespace

// The block is read back even when it could not be handed over; its value
// word then is whatever the mailbox held, another request's answer, and is
// not taken, nor is the value of a block that could not be read back.
bool ReadFirmwareVariable(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset,
                          std::uint32_t width, std::uint32_t *value) {
  SpinGuard guard(g_requestGuard);
  *value = 0;
  if (!BuildRequest(name, guid, offset, width, 0, kGetVariableCommand)) {
    return false;
  }
  const bool sent = SendRequest();
  const bool delivered = ReadMailbox(&g_request, 0, sizeof g_request) == 1 && sent;
  if (delivered) {
    *value = g_request.value;
  }
  return delivered;
}

std::uint32_t GetFirmwareVariable(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset,
                                  std::uint32_t width) {
  std::uint32_t value = 0;
  ReadFirmwareVariable(name, guid, offset, width, &value);
  return value;
}

int SetFirmwareVariable(const char16_t *name, const FirmwareGuid &guid, std::uint32_t offset,
                        std::uint32_t width, std::uint32_t value) {
  SpinGuard guard(g_requestGuard);
  return BuildRequest(name, guid, offset, width, value, kSetVariableCommand) && SendRequest() ? 1 : 0;
}
