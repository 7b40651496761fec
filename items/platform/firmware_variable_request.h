// The request block the firmware's variable handler reads at offset 0 of the
// mailbox and answers in place.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t kGetVariableCommand = 0x80000006;
constexpr std::uint32_t kSetVariableCommand = 0x80000007;
constexpr std::uint32_t kVariableNameCapacity = 120;  // UTF-16 characters
// The software SMI that runs the variable handler.
constexpr std::uint8_t kVariableSmi = 0x90;

struct FW_VARIABLE_REQUEST {
  std::uint32_t offset;
  std::uint32_t width;
  std::uint32_t value;
  std::uint32_t command;
  std::uint8_t guid[16];
  std::uint16_t name[kVariableNameCapacity];
};

static_assert(sizeof(FW_VARIABLE_REQUEST) == 272);
static_assert(offsetof(FW_VARIABLE_REQUEST, value) == 8);
static_assert(offsetof(FW_VARIABLE_REQUEST, command) == 12);
static_assert(offsetof(FW_VARIABLE_REQUEST, guid) == 16);
static_assert(offsetof(FW_VARIABLE_REQUEST, name) == 32);
