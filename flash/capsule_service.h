// The firmware's capsule service (SMI 0x1D to 0x1F): it takes the capsule
// in 64 KB chunks, reports the flash policy and accepts the flash method.
// Its buffers are set up once per load and kept.
#pragma once

#include <cstdint>

namespace flash {

// 1 when the capsule-service buffers are mapped; a failed attempt is
// repeated at the next call.
int secure_flash_open();
// 1 when the firmware has a capsule service; asked once per load.
int secure_policy_supported();
// 1 when the firmware accepted every chunk of the capsule.
int secure_load_capsule(const unsigned char *capsule, std::uint32_t size);
// 1 when the firmware accepted the flash method the mode bits ask for.
int secure_set_method(std::uint32_t mode_bits, std::uint32_t size);

// The flash data buffer and request record that the firmware's "KSFH"
// record names, 0 when it has none; valid once secure_flash_open answered 1.
std::uint32_t named_flash_data_buffer();
std::uint32_t named_flash_request();

}  // namespace flash
