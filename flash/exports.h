// The library's exports: the four functions and the data symbols the
// caller binds by name. The library reads only KAFU_caller_id and writes
// only KAFU_block_count and KAFU_message.
#pragma once

#include <cstdint>

#include "contract/abi.h"

// A text and its terminator must fit in this many bytes, because set_message copies by the text's
// own length.
constexpr unsigned kMessageCapacity = 128;

extern "C" {
TAVRIN_EXPORT extern char KAFU_mb[20];
TAVRIN_EXPORT extern char KAFU_customer[8];
TAVRIN_EXPORT extern char KAFU_major_version[4];
TAVRIN_EXPORT extern char KAFU_minor_version[4];
TAVRIN_EXPORT extern std::uint32_t KAFU_flash_size;
TAVRIN_EXPORT extern char KAFU_date[12];
// Set before the call: together with the mode word it decides whether a pass asks for the flash
// method and whether an update goes on to write after that request.
TAVRIN_EXPORT extern std::uint32_t KAFU_caller_id;
TAVRIN_EXPORT extern char KAFU_Model_String[20];
TAVRIN_EXPORT extern std::uint32_t KAFU_systemflag;
TAVRIN_EXPORT extern std::uint32_t KAFU_pmbase;
TAVRIN_EXPORT extern std::uint32_t KAFU_A_S5_Pkg;
TAVRIN_EXPORT extern std::uint32_t KAFU_logo;
TAVRIN_EXPORT extern std::uint32_t KAFU_product;
TAVRIN_EXPORT extern std::uint32_t KAFU_boot_block_version;
TAVRIN_EXPORT extern std::uint32_t KAFU_hardware_compatible_version;
// Counts 4 KB blocks: a validation pass adds one per block, and an update takes them off again as
// it writes or skips them, leaving 0 when its sequence completes.
TAVRIN_EXPORT extern std::int32_t KAFU_block_count;
TAVRIN_EXPORT extern char KAFU_message[kMessageCapacity];

TAVRIN_EXPORT std::uint32_t KAFU_check_bios_image(void *capsule, std::uint64_t callback, std::uint32_t flags);
TAVRIN_EXPORT std::uint32_t KAFU_update_bios_firmware(void *capsule, std::uint64_t callback,
                                                      std::uint32_t flags);
TAVRIN_EXPORT std::uint32_t KAFU_get_bios_image(void *buffer, std::uint32_t *size);
TAVRIN_EXPORT std::uint32_t KAFU_check_bios_sw_version(void);
}
