#include "flash/capsule_service.h"

#include <cstring>

#include "flash/byte_words.h"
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
constexpr std::uint32_t kFlashRecordLength = 32;
constexpr std::uint32_t kRecordDataBuffer = 8;
constexpr std::uint32_t kRecordFlashRequest = 12;

// The four buffers, in the order of their addresses in the record from
// byte 16, and the sizes the library uses of them.
enum Buffer { kPolicy, kChunkHeader, kChunk, kMethod, kBufferCount };
constexpr std::uint32_t kRecordBufferOffsets[kBufferCount] = {16, 20, 24, 28};
constexpr std::uint32_t kBufferSizes[kBufferCount] = {512, 256, 0x10000, 256};

constexpr std::uint32_t kPolicyClearedBytes = 259;

constexpr std::uint32_t kChunkSize = 0x10000;
constexpr std::uint32_t kChunkAddressOffset = 0;
constexpr std::uint32_t kChunkOffsetOffset = 8;
constexpr std::uint32_t kChunkSizeOffset = 12;
constexpr std::uint32_t kChunkStatusOffset = 16;
constexpr std::uint8_t kChunkPending = 1;

constexpr std::uint32_t kMethodRequestSize = 34;
constexpr std::uint32_t kMethodOffset = 0;
constexpr std::uint32_t kMethodKindOffset = 1;
constexpr std::uint32_t kMethodCapsuleSizeOffset = 21;
constexpr std::uint32_t kMethodStatusOffset = 29;
constexpr std::uint8_t kMethodTwo = 2;
constexpr std::uint8_t kMethodFour = 4;
constexpr std::uint32_t kMethodKind = 7;

struct CapsuleService {
  bool ready;
  bool policy_asked;
  int policy;
  ServiceRecord record;  // the firmware's "KSFH" record, when it has one
  SharedBuffer buffers[kBufferCount];
};

CapsuleService service;

void release_buffers() { close_service_buffers(service.record, service.buffers, kBufferCount); }

bool open_buffers() {
  return open_service_buffers(kFlashRecordName, kFlashRecordLength, kRecordBufferOffsets, kBufferSizes,
                              kBufferCount, service.record, service.buffers);
}

void capsule_request(std::uint8_t command, const SharedBuffer &buffer) {
  SmiRegisters registers{};
  registers.values[1] = static_cast<std::uint32_t>(buffer.physical);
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
  service.policy_asked = true;
  if (!service.ready) return service.policy = 0;
  unsigned char *policy = service.buffers[kPolicy].mapping.bytes;
  std::memset(policy, 0, kPolicyClearedBytes);
  capsule_request(kSmiFlashPolicy, service.buffers[kPolicy]);
  return service.policy = (policy[0] != 0 && policy[1] != 0) ? 1 : 0;
}

int secure_load_capsule(const unsigned char *capsule, std::uint32_t size) {
  if (!secure_policy_supported() || capsule == nullptr || size == 0) return 0;
  unsigned char *header = service.buffers[kChunkHeader].mapping.bytes;
  for (std::uint32_t offset = 0; offset < size; offset += kChunkSize) {
    const std::uint32_t length = size - offset < kChunkSize ? size - offset : kChunkSize;
    const std::uint64_t chunk = service.buffers[kChunk].physical;
    std::memcpy(header + kChunkAddressOffset, &chunk, sizeof chunk);
    put_dword(header + kChunkOffsetOffset, offset);
    put_dword(header + kChunkSizeOffset, length);
    header[kChunkStatusOffset] = kChunkPending;
    std::memcpy(service.buffers[kChunk].mapping.bytes, capsule + offset, length);
    capsule_request(kSmiLoadChunk, service.buffers[kChunkHeader]);
    if (header[kChunkStatusOffset] != 0) return 0;
  }
  return 1;
}

int secure_set_method(std::uint32_t mode_bits, std::uint32_t size) {
  if (!secure_policy_supported() || size == 0) return 0;
  unsigned char *request = service.buffers[kMethod].mapping.bytes;
  std::memset(request, 0, kMethodRequestSize);
  request[kMethodOffset] = (mode_bits & kModeMethodFour) != 0 ? kMethodFour : kMethodTwo;
  put_dword(request + kMethodKindOffset, kMethodKind);
  put_dword(request + kMethodCapsuleSizeOffset, size);
  capsule_request(kSmiFlashMethod, service.buffers[kMethod]);
  return request[kMethodStatusOffset] == 0 ? 1 : 0;
}

std::uint32_t named_flash_data_buffer() {
  return service.record.named ? record_word(service.record.lookup.record, kRecordDataBuffer) : 0;
}

std::uint32_t named_flash_request() {
  return service.record.named ? record_word(service.record.lookup.record, kRecordFlashRequest) : 0;
}

}  // namespace flash
