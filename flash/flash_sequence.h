// The work behind the check, the update and the read-back, run with flash
// access open (the read-back opens its own).
#pragma once

#include <cstdint>

#include "flash/flash_pass.h"

namespace flash {

// Checks the capsule's format, hands it to the firmware in a validation
// pass and asks for the flash method; on 0, *image is the ROM image.
std::uint32_t verify_capsule(FlashPass pass, unsigned char **image);
// A validation pass (mode bit 31) or an update pass over the capsule.
std::uint32_t run_flash_sequence(FlashPass pass, unsigned char *capsule);
// Reads the running firmware into the caller's buffer; its begin and end
// requests are those of the pass given.
std::uint32_t read_back(FlashPass pass, void *buffer, std::uint32_t *size);

}  // namespace flash
