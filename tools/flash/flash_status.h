// The library's status codes in words: what made a check, an update or a
// read-back fail, as its status table says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin_flash {

constexpr std::uint32_t kStatusSuccess = 0;
// The update wrote the flash, but the firmware variable FTMActiveFlag that
// set-update-flag asks for could not be set.
constexpr std::uint32_t kStatusUpdateFlagNotSet = 0x80000031;

// "0x80001002 the firmware refused the flash method (Security verification
// failed.)": the code, its cause, and the library's message when the call
// left one of its own.
std::string failure_text(std::uint32_t status, const std::string &message);

// Reports a failed library call on standard error,
// "tavrin-flash COMMAND: 0xSTATUS cause (message)", and returns the exit status.
int library_failure(std::string_view command, std::uint32_t status, const std::string &message);

}  // namespace tavrin_flash
