// The firmware's SMI handler for variable requests: it reads the 272-byte
// request at offset 0 of the mailbox and gets or sets one 1-, 2- or 4-byte
// field of the named variable, answering in the request's value word.
#pragma once

#include <cstdint>
#include <span>

#include "sim/firmware/firmware_errors.h"
#include "sim/firmware/nvram.h"
#include "sim/scenario.h"

namespace sim {

constexpr std::uint8_t kVariableSmi = 0x90;
constexpr std::uint32_t kVariableRequestSize = 272;
constexpr std::uint32_t kGetVariableCommand = 0x80000006;
constexpr std::uint32_t kSetVariableCommand = 0x80000007;

// A request the store cannot serve is recorded as an error: a get then
// answers 0 and a set writes nothing. A get's answer is then filled above
// the field's width as `answer` says.
void handle_variable_request(std::span<std::uint8_t, kVariableRequestSize> request, Nvram &nvram,
                             FirmwareErrors &errors, VariableAnswer answer);

}  // namespace sim
