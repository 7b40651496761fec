// The firmware's variable service (SMI 0xEF, sub-command 3): sets one
// firmware variable through four shared buffers, opened around each write.
#pragma once

#include <cstdint>

namespace flash {

constexpr std::uint64_t kVariableNotServed = ~std::uint64_t{0};
constexpr std::uint64_t kVariableInvalidParameter = 0x8000000000000002;

int variable_service_open();
// The firmware's status, mapped to the platform's 64-bit codes.
std::uint64_t set_firmware_variable(const char16_t *name, const unsigned char (&guid)[16],
                                    std::uint32_t attributes, std::uint32_t size, const void *data);
void variable_service_close();

// Sets "FTMActiveFlag" to 1 after a completed update; false when the
// service could not be opened or the firmware refused the write.
bool set_update_flag();

}  // namespace flash
