#include "flash/flash_access.h"

#include <cstring>

#include "contract/driver.h"
#include "flash/capsule_service.h"
#include "flash/exports.h"
#include "flash/messages.h"
#include "flash/physical_memory.h"
#include "flash/smi.h"
#include "flash/status_codes.h"

namespace flash {
namespace {

// The flash ends at 4 GB: 0xFF000000 + 0x1000000 = 0x100000000. The top window is its last
// megabyte, at flash offset 0xF00000.
constexpr XELT_PHYS kFlashBase = 0xFF000000;
constexpr XELT_PHYS kTopWindowBase = 0xFFF00000;

// Largest size flash_write_block can take, since it copies the whole block here first;
// flash_program_range passes at most 0x1000.
constexpr std::uint32_t kDataBufferSize = 0x20000;
constexpr std::uint32_t kFlashRequestSize = 17;

constexpr std::uint8_t kSmiBegin = 0x20;
constexpr std::uint8_t kSmiClearNv = 0x21;
constexpr std::uint8_t kSmiEraseBlock = 0x22;
constexpr std::uint8_t kSmiWriteBlock = 0x23;
constexpr std::uint8_t kSmiEnd = 0x24;

constexpr std::uint8_t kPostEraseFailed = 0xCC;
constexpr std::uint8_t kPostWriteFailed = 0xDD;
constexpr std::uint8_t kCmosFlashState = 0x78;
constexpr char kClearNvCommand[] = "ClearNV";
constexpr std::uint32_t kMarkedWrite = 0x80000000;
constexpr std::uint8_t kRequestPending = 0xFF;

// FLASH_REQUEST, shared with the firmware.
struct FlashRequest {
  std::uint32_t data_buffer;
  std::uint32_t marker;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t status;
} __attribute__((packed));
static_assert(sizeof(FlashRequest) == kFlashRequestSize);

// FLASH_PROGRESS, handed to the caller's callback.
struct FlashProgress {
  std::uint32_t data_buffer;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t checksum;
  std::uint8_t request;
} __attribute__((packed));
static_assert(sizeof(FlashProgress) == 17);
static_assert(__builtin_offsetof(FlashProgress, checksum) == 12);

struct FlashAccess {
  Mapping flash_window;
  Mapping top_window;
  SharedBuffer data_buffer;
  SharedBuffer request;
  // Sticky: one failed erase or write is remembered while the sequence goes on with the remaining
  // blocks, and run_flash_sequence reads it once at the end.
  bool request_failed;
};

FlashAccess access;
// Fields keep their values between reports, so an erase report still carries the checksum of the
// last write.
FlashProgress progress;

FlashRequest *request() { return reinterpret_cast<FlashRequest *>(access.request.mapping.bytes); }
std::uint32_t data_buffer_address() { return low_address(access.data_buffer.physical); }

void send(std::uint8_t command) {
  SmiRegisters registers{};
  registers.values[1] = low_address(access.request.physical);
  raise_smi(command, registers);
}

void set_request(std::uint32_t marker, std::uint32_t offset, std::uint32_t size) {
  FlashRequest *record = request();
  record->data_buffer = data_buffer_address();
  record->marker = marker;
  record->offset = offset;
  record->size = size;
  // A request the firmware never answers must not read as done.
  record->status = kRequestPending;
}

// Complement of the wrapping sum of 32-bit words: words 1 and 2 give ~3 = 0xFFFFFFFC. Trailing
// bytes that do not fill a word are left out.
std::uint32_t block_checksum(const unsigned char *bytes, std::uint32_t size) {
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i + 4 <= size; i += 4) {
    std::uint32_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    sum += word;
  }
  return ~sum;
}

bool open_service_buffer(std::uint32_t named, std::uint32_t size, SharedBuffer &buffer) {
  return named != 0 ? open_buffer(named, size, buffer) : allocate_buffer(size, buffer);
}

bool open_access() {
  return map_physical(kFlashBase, kFlashSize, access.flash_window) &&
         map_physical(kTopWindowBase, kTopWindowSize, access.top_window) && secure_flash_open() &&
         open_service_buffer(named_flash_data_buffer(), kDataBufferSize, access.data_buffer) &&
         open_service_buffer(named_flash_request(), kFlashRequestSize, access.request);
}

}  // namespace

std::uint32_t flash_access_open() {
  set_message(kMessageDriver);
  // Zeroed first so that after a failure part way flash_access_close finds empty entries for what
  // was never opened. It also forgets earlier handles, so a previous access must be closed by now.
  access = {};
  if (!open_access()) {
    flash_access_close();
    return kStatusFlashAccessFailed;
  }
  return kStatusSuccess;
}

void flash_access_close() {
  unmap_physical(access.flash_window);
  unmap_physical(access.top_window);
  close_buffer(access.data_buffer);
  close_buffer(access.request);
}

const unsigned char *flash_window() { return access.flash_window.bytes; }
const unsigned char *top_window() { return access.top_window.bytes; }
bool flash_request_failed() { return access.request_failed; }

void report_progress(FlashPass pass) {
  if (pass.callback == 0) return;
  FlashProgress copy = progress;
  SEG32_CALLBACK(pass.callback, &copy);
}

void flash_begin(FlashPass pass) {
  if (pass.validating()) return;
  progress.request = kSmiBegin;
  progress.data_buffer = data_buffer_address();
  send(kSmiBegin);
  report_progress(pass);
}

void flash_clear_nv(FlashPass pass) {
  if (pass.validating()) return;
  std::memcpy(access.data_buffer.mapping.bytes, kClearNvCommand, sizeof kClearNvCommand);
  set_request(0, 0, 0);
  send(kSmiClearNv);
}

void flash_erase_block(FlashPass pass, std::uint32_t offset, std::uint32_t size) {
  if (pass.validating()) return;
  progress.offset = offset;
  progress.size = size;
  progress.request = kSmiEraseBlock;
  report_progress(pass);
  set_request(0, offset, size);
  write_port_byte(kFlashSignalPort, kSmiEraseBlock);
  send(kSmiEraseBlock);
  if (request()->status != 0) {
    access.request_failed = true;
    post_code(kPostEraseFailed);
  }
}

void flash_write_block(FlashPass pass, std::uint32_t offset, std::uint32_t size, const unsigned char *source,
                       bool marked) {
  if (pass.validating()) {
    ++KAFU_block_count;
    return;
  }
  --KAFU_block_count;
  progress.offset = offset;
  progress.size = size;
  std::memcpy(access.data_buffer.mapping.bytes, source, size);
  progress.checksum = block_checksum(access.data_buffer.mapping.bytes, size);
  progress.request = kSmiWriteBlock;
  report_progress(pass);
  set_request(marked ? kMarkedWrite : 0, offset, size);
  write_port_byte(kFlashSignalPort, kSmiWriteBlock);
  send(kSmiWriteBlock);
  if (request()->status != 0) {
    access.request_failed = true;
    post_code(kPostWriteFailed);
  }
}

void flash_end(FlashPass pass) {
  write_cmos(kCmosFlashState, 0);
  if (pass.validating()) return;
  progress.request = kSmiEnd;
  progress.data_buffer = data_buffer_address();
  report_progress(pass);
  send(kSmiEnd);
}

int flash_erase_range(FlashPass pass, std::uint32_t offset, std::uint32_t length) {
  while (length > 0) {
    const std::uint32_t size = length < kFlashBlockSize ? length : kFlashBlockSize;
    flash_erase_block(pass, offset, size);
    offset += size;
    length -= size;
  }
  return 1;
}

int flash_program_range(FlashPass pass, std::uint32_t offset, const unsigned char *source,
                        std::uint32_t length, bool marked) {
  while (length > 0) {
    const std::uint32_t size = length < kFlashBlockSize ? length : kFlashBlockSize;
    flash_erase_block(pass, offset, size);
    flash_write_block(pass, offset, size, source, marked);
    source += size;
    offset += size;
    length -= size;
  }
  return 1;
}

}  // namespace flash
