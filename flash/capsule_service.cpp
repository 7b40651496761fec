#include "flash/capsule_service.h"

#include <cstring>

#include "flash/flash_mode.h"
#include "flash/name_object.h"
#include "flash/physical_memory.h"
#include "flash/service_buffers.h"
#include "flash/smi.h"

namespace flash {
namespace {

constexpr std::uint8_t kSmiLoadChunk = 0x1D;
constexpr std::uint8_t kSmiFlashPolicy = 0x1E;
constexpr std::uint8_t kSmiFlashMethod = 0x1F;

constexpr char kFlashRecordName[] = "KSFH";

// FLASH_BUFFER_RECORD, owned by the firmware: the physical addresses of the
// flash and capsule buffers.
struct FlashBufferRecord {
  std::uint32_t unused[2];
  std::uint32_t flash_data;
  std::uint32_t flash_request;
  std::uint32_t policy;
  std::uint32_t chunk_header;
  std::uint32_t chunk;
  std::uint32_t method;
} __attribute__((packed));
static_assert(sizeof(FlashBufferRecord) == 32);
static_assert(__builtin_offsetof(FlashBufferRecord, flash_data) == 8);
static_assert(__builtin_offsetof(FlashBufferRecord, policy) == 16);

// The four capsule buffers, in the order of their addresses in the record,
// and the sizes the library uses of them.
enum Buffer { kPolicy, kChunkHeader, kChunk, kMethod, kBufferCount };
constexpr std::uint32_t kRecordBufferOffsets[kBufferCount] = {
    __builtin_offsetof(FlashBufferRecord, policy), __builtin_offsetof(FlashBufferRecord, chunk_header),
    __builtin_offsetof(FlashBufferRecord, chunk), __builtin_offsetof(FlashBufferRecord, method)};
// Listed in the order of Buffer. The chunk entry may not be smaller than kChunkSize, since
// secure_load_capsule copies up to that many bytes into it.
constexpr std::uint32_t kBufferSizes[kBufferCount] = {512, 256, 0x10000, 256};

// FLASH_POLICY: the firmware answers in its first two bytes.
constexpr std::uint32_t kPolicyClearedBytes = 259;

// CAPSULE_CHUNK_HEADER, at the start of its shared buffer.
struct CapsuleChunkHeader {
  std::uint64_t chunk_buffer;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t status;
} __attribute__((packed));
static_assert(sizeof(CapsuleChunkHeader) == 17);
static_assert(__builtin_offsetof(CapsuleChunkHeader, offset) == 8);
static_assert(__builtin_offsetof(CapsuleChunkHeader, status) == 16);
constexpr std::uint32_t kChunkSize = 0x10000;
constexpr std::uint8_t kChunkPending = 1;

// FLASH_METHOD_REQUEST, at the start of its shared buffer; every byte not
// named is 0.
struct FlashMethodRequest {
  std::uint8_t method;
  std::uint32_t kind;
  std::uint8_t reserved1[16];
  std::uint32_t capsule_size;
  std::uint8_t reserved2[4];
  std::uint8_t status;
  std::uint8_t reserved3[4];
} __attribute__((packed));
static_assert(sizeof(FlashMethodRequest) == 34);
static_assert(__builtin_offsetof(FlashMethodRequest, kind) == 1);
static_assert(__builtin_offsetof(FlashMethodRequest, capsule_size) == 21);
static_assert(__builtin_offsetof(FlashMethodRequest, status) == 29);
// Preset in the status byte: a request the firmware never answers is not
// an accepted method.
constexpr std::uint8_t kMethodPending = 0xFF;
constexpr std::uint8_t kMethodTwo = 2;
constexpr std::uint8_t kMethodFour = 4;
constexpr std::uint32_t kMethodKind = 7;

struct CapsuleService {
  bool ready;
  bool policy_asked;
  // Holds an answer only once policy_asked is set.
  int policy;
  ServiceRecord record;  // the firmware's "KSFH" record, when it has one
  SharedBuffer buffers[kBufferCount];
};

CapsuleService service;

void release_buffers() { close_service_buffers(service.record, service.buffers, kBufferCount); }

bool open_buffers() {
  return open_service_buffers(kFlashRecordName, sizeof(FlashBufferRecord), kRecordBufferOffsets, kBufferSizes,
                              kBufferCount, service.record, service.buffers);
}

void capsule_request(std::uint8_t command, const SharedBuffer &buffer) {
  SmiRegisters registers{};
  registers.values[1] = static_cast<std::uint32_t>(buffer.physical);
  // An address of 0x123456000 is passed as 0x23456000 and 1. Widening to 64 bits first keeps the
  // shift by 32 defined even where the address type has 32 bits.
  registers.values[2] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(buffer.physical) >> 32);
  raise_smi(command, registers);
}

}  // namespace

int secure_flash_open() {
  if (service.ready) return 1;
  if (!open_buffers()) {
    release_buffers();
    return 0;
  }
  service.ready = true;
  return 1;
}

int secure_policy_supported() {
  if (service.policy_asked) return service.policy;
  // Set before the ready test, so a call made ahead of secure_flash_open stores 0, and a later
  // successful open does not change it.
  service.policy_asked = true;
  if (!service.ready) return service.policy = 0;
  unsigned char *policy = service.buffers[kPolicy].mapping.bytes;
  // Clearing first keeps bytes left from earlier use from passing for an answer; both leading
  // bytes must come back nonzero.
  std::memset(policy, 0, kPolicyClearedBytes);
  capsule_request(kSmiFlashPolicy, service.buffers[kPolicy]);
  return service.policy = (policy[0] != 0 && policy[1] != 0) ? 1 : 0;
}

int secure_load_capsule(const unsigned char *capsule, std::uint32_t size) {
  if (!secure_policy_supported() || capsule == nullptr || size == 0) return 0;
  auto *header = reinterpret_cast<CapsuleChunkHeader *>(service.buffers[kChunkHeader].mapping.bytes);
  for (std::uint32_t offset = 0; offset < size; offset += kChunkSize) {
    // Comparing the remainder avoids a sum that could wrap. A size of 0x1001000 gives 256 full
    // chunks and a last one of 0x1000 bytes at offset 0x1000000.
    const std::uint32_t length = size - offset < kChunkSize ? size - offset : kChunkSize;
    header->chunk_buffer = service.buffers[kChunk].physical;
    header->offset = offset;
    header->size = length;
    // Set again for every chunk, because the previous one left 0 here: if the firmware does not
    // write the field, the chunk counts as refused.
    header->status = kChunkPending;
    std::memcpy(service.buffers[kChunk].mapping.bytes, capsule + offset, length);
    capsule_request(kSmiLoadChunk, service.buffers[kChunkHeader]);
    // The first refusal ends the load, with the earlier chunks already handed over.
    if (header->status != 0) return 0;
  }
  return 1;
}

int secure_set_method(std::uint32_t mode_bits, std::uint32_t size) {
  if (!secure_policy_supported() || size == 0) return 0;
  auto *request = reinterpret_cast<FlashMethodRequest *>(service.buffers[kMethod].mapping.bytes);
  std::memset(request, 0, sizeof *request);
  request->method = (mode_bits & kModeMethodFour) != 0 ? kMethodFour : kMethodTwo;
  request->kind = kMethodKind;
  request->capsule_size = size;
  request->status = kMethodPending;
  capsule_request(kSmiFlashMethod, service.buffers[kMethod]);
  return request->status == 0 ? 1 : 0;
}

std::uint32_t named_flash_data_buffer() {
  // The lookup is touched only when the firmware's record was found. The word is fetched at each
  // call, not cached here.
  return service.record.named
             ? record_word(service.record.lookup.record, __builtin_offsetof(FlashBufferRecord, flash_data))
             : 0;
}

std::uint32_t named_flash_request() {
  return service.record.named
             ? record_word(service.record.lookup.record, __builtin_offsetof(FlashBufferRecord, flash_request))
             : 0;
}

}  // namespace flash
