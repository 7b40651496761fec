#include "flash/variable_service.h"

#include <cstring>

#include "flash/byte_words.h"
#include "flash/name_object.h"
#include "flash/physical_memory.h"
#include "flash/service_buffers.h"
#include "flash/smi.h"

namespace flash {
namespace {

constexpr std::uint8_t kSmiVariable = 0xEF;
constexpr std::uint32_t kSetVariable = 3;

constexpr char kVariableRecordName[] = "KNVM";
constexpr std::uint32_t kVariableRecordLength = 24;

enum Buffer { kHeader, kRequest, kName, kData, kBufferCount };
constexpr std::uint32_t kRecordBufferOffsets[kBufferCount] = {8, 12, 16, 20};
constexpr std::uint32_t kBufferSizes[kBufferCount] = {128, 128, 512, 0x20000};

constexpr std::uint32_t kNameUnits = 256;
constexpr std::uint32_t kDataCopyLimit = 0x1A000;
constexpr std::uint32_t kHeaderClearedBytes = 48;
constexpr std::uint32_t kHeaderRequestOffset = 4;
constexpr std::uint32_t kHeaderResultOffset = 24;
constexpr std::uint32_t kResultFailed = 1;

// VARIABLE_REQUEST, shared with the firmware.
struct VariableRequest {
  unsigned char guid[16];
  std::uint32_t name;
  std::uint32_t attributes;
  std::uint32_t size;
  std::uint32_t data;
};
static_assert(sizeof(VariableRequest) == 32);

// The firmware's status codes and the results they give.
struct StatusResult {
  std::uint8_t code;
  std::uint64_t result;
};
constexpr StatusResult kStatusResults[] = {
    {0x82, 0x8000000000000002}, {0x85, 0x8000000000000005}, {0x86, 0x8000000000000003},
    {0x87, 0x8000000000000007}, {0x8E, 0x800000000000000E},
};
constexpr std::uint64_t kOtherStatusResult = 0x8000000000000015;

constexpr char16_t kUpdateFlagName[] = u"FTMActiveFlag";
constexpr unsigned char kUpdateFlagGuid[16] = {0x1C, 0x59, 0x34, 0x40, 0xEA, 0x48, 0xDC, 0x4C,
                                               0x86, 0x4F, 0xE7, 0xCB, 0xF2, 0xD0, 0xCF, 0x61};
constexpr std::uint32_t kUpdateFlagAttributes = 7;
constexpr unsigned char kUpdateFlagValue = 1;

struct VariableService {
  bool open;
  ServiceRecord record;  // the firmware's "KNVM" record, when it has one
  SharedBuffer buffers[kBufferCount];
};

VariableService service;

bool open_buffers() {
  return open_service_buffers(kVariableRecordName, kVariableRecordLength, kRecordBufferOffsets, kBufferSizes,
                              kBufferCount, service.record, service.buffers);
}

std::uint32_t address_of(Buffer buffer) { return low_address(service.buffers[buffer].physical); }

std::uint64_t failure_result(std::uint8_t code) {
  for (const StatusResult &entry : kStatusResults) {
    if (entry.code == code) return entry.result;
  }
  return kOtherStatusResult;
}

}  // namespace

int variable_service_open() {
  if (service.open) return 1;
  if (!open_buffers()) {
    variable_service_close();
    return 0;
  }
  service.open = true;
  return 1;
}

void variable_service_close() {
  close_service_buffers(service.record, service.buffers, kBufferCount);
  service.open = false;
}

std::uint64_t set_firmware_variable(const char16_t *name, const unsigned char (&guid)[16],
                                    std::uint32_t attributes, std::uint32_t size, const void *data) {
  if (!service.open) return kVariableNotServed;
  if (name == nullptr || data == nullptr) return kVariableInvalidParameter;

  std::uint32_t units = 0;
  while (units < kNameUnits && name[units] != 0) ++units;
  units = units < kNameUnits ? units + 1 : kNameUnits;
  auto *name_buffer = reinterpret_cast<char16_t *>(service.buffers[kName].mapping.bytes);
  std::memcpy(name_buffer, name, units * sizeof(char16_t));
  name_buffer[units - 1] = 0;

  VariableRequest request{};
  std::memcpy(request.guid, guid, sizeof request.guid);
  request.name = address_of(kName);
  request.attributes = attributes;
  request.size = size;
  request.data = address_of(kData);
  std::memcpy(service.buffers[kRequest].mapping.bytes, &request, sizeof request);
  std::memcpy(service.buffers[kData].mapping.bytes, data, size < kDataCopyLimit ? size : kDataCopyLimit);

  unsigned char *header = service.buffers[kHeader].mapping.bytes;
  std::memset(header, 0, kHeaderClearedBytes);
  put_dword(header, kSetVariable << 8 | kSmiVariable);
  put_dword(header + kHeaderRequestOffset, address_of(kRequest));
  SmiRegisters registers{};
  registers.values[4] = address_of(kHeader);
  raise_smi(kSmiVariable, registers);

  const std::uint32_t answer = dword_at(header);
  if ((answer & 0xFF) == kSmiVariable) return kVariableNotServed;
  if ((dword_at(header + kHeaderResultOffset) & kResultFailed) == 0) return 0;
  return failure_result(static_cast<std::uint8_t>(answer >> 8));
}

void set_update_flag() {
  if (variable_service_open()) {
    set_firmware_variable(kUpdateFlagName, kUpdateFlagGuid, kUpdateFlagAttributes, sizeof kUpdateFlagValue,
                          &kUpdateFlagValue);
  }
  variable_service_close();
}

}  // namespace flash
