// Flash access: the memory-mapped windows onto the running firmware, the
// flash service's buffers, and the flash service's requests (SMI 0x20 to
// 0x24) with their progress reports.
#pragma once

#include <cstdint>

#include "flash/flash_pass.h"

namespace flash {

constexpr std::uint32_t kFlashSize = 0x1000000;
constexpr std::uint32_t kTopWindowSize = 0x100000;
constexpr std::uint32_t kFlashBlockSize = 0x1000;

// 0, or 0x80000020 with nothing left held.
std::uint32_t flash_access_open();
void flash_access_close();

// The 16 MB of the flash and the running firmware's top megabyte, while
// flash access is open.
const unsigned char *flash_window();
const unsigned char *top_window();

// The flash requests of a pass; in a validation pass they send nothing.
void flash_begin(FlashPass pass);
void flash_clear_nv(FlashPass pass);
void flash_erase_block(FlashPass pass, std::uint32_t offset, std::uint32_t size);
void flash_write_block(FlashPass pass, std::uint32_t offset, std::uint32_t size, const unsigned char *source,
                       bool marked);
void flash_end(FlashPass pass);
int flash_erase_range(FlashPass pass, std::uint32_t offset, std::uint32_t length);
int flash_program_range(FlashPass pass, std::uint32_t offset, const unsigned char *source,
                        std::uint32_t length, bool marked);

// Hands a copy of the progress record to the pass's callback, if any.
void report_progress(FlashPass pass);

// Whether an erase or write request came back with a non-zero status
// since the last flash_access_open.
bool flash_request_failed();

}  // namespace flash
