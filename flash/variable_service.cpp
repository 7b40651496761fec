#include "flash/variable_service.h"

#include <cstring>

#include "flash/name_object.h"
#include "flash/physical_memory.h"
#include "flash/service_buffers.h"
#include "flash/smi.h"

namespace flash {
namespace {

constexpr std::uint8_t kSmiVariable = 0xEF;
constexpr std::uint32_t kSetVariable = 3;

constexpr char kVariableRecordName[] = "KNVM";

// VARIABLE_BUFFER_RECORD, owned by the firmware: the physical addresses of
// the variable service's buffers.
struct VariableBufferRecord {
  std::uint32_t unused[2];
  std::uint32_t header;
  std::uint32_t request;
  std::uint32_t name;
  std::uint32_t data;
} __attribute__((packed));
static_assert(sizeof(VariableBufferRecord) == 24);
static_assert(__builtin_offsetof(VariableBufferRecord, header) == 8);

enum Buffer { kHeader, kRequest, kName, kData, kBufferCount };
constexpr std::uint32_t kRecordBufferOffsets[kBufferCount] = {
    __builtin_offsetof(VariableBufferRecord, header), __builtin_offsetof(VariableBufferRecord, request),
    __builtin_offsetof(VariableBufferRecord, name), __builtin_offsetof(VariableBufferRecord, data)};
// Indexed by Buffer, like the offsets above; the name's 512 bytes hold exactly kNameUnits two-byte
// units.
constexpr std::uint32_t kBufferSizes[kBufferCount] = {128, 128, 512, 0x20000};

constexpr std::uint32_t kNameUnits = 256;
// Below the data buffer's 0x20000 bytes, so the copy stays inside the mapping.
constexpr std::uint32_t kDataCopyLimit = 0x1A000;

// VARIABLE_REQUEST_HEADER, at the start of its shared buffer. The command
// word holds the SMI value in bits 7..0 (the firmware changes it to
// acknowledge) and the sub-command in bits 15..8, where the firmware
// answers with its status code.
struct VariableRequestHeader {
  std::uint32_t command;
  std::uint32_t request;
  std::uint8_t reserved1[16];
  std::uint32_t result;
  std::uint8_t reserved2[20];
} __attribute__((packed));
static_assert(sizeof(VariableRequestHeader) == 48);
static_assert(__builtin_offsetof(VariableRequestHeader, request) == 4);
static_assert(__builtin_offsetof(VariableRequestHeader, result) == 24);
constexpr std::uint32_t kCommandSmiMask = 0xFF;
constexpr std::uint32_t kCommandCodeShift = 8;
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

// Static storage starts zeroed, which lets a close run before any open: the mappings and
// allocations are null.
VariableService service;

bool open_buffers() {
  return open_service_buffers(kVariableRecordName, sizeof(VariableBufferRecord), kRecordBufferOffsets,
                              kBufferSizes, kBufferCount, service.record, service.buffers);
}

std::uint32_t address_of(Buffer buffer) { return low_address(service.buffers[buffer].physical); }

// Codes absent from the table share one result: 0x8E gives 0x800000000000000E, but 0x99 gives
// kOtherStatusResult.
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
    // A failed open may already hold the record and some buffers, so they are released here.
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
  // The firmware places the name buffer at any byte address, so the name
  // and its terminator go in byte by byte.
  unsigned char *name_buffer = service.buffers[kName].mapping.bytes;
  std::memcpy(name_buffer, name, units * sizeof(char16_t));
  std::memset(name_buffer + (units - 1) * sizeof(char16_t), 0, sizeof(char16_t));

  VariableRequest request{};
  std::memcpy(request.guid, guid, sizeof request.guid);
  request.name = address_of(kName);
  request.attributes = attributes;
  request.size = size;
  request.data = address_of(kData);
  std::memcpy(service.buffers[kRequest].mapping.bytes, &request, sizeof request);
  std::memcpy(service.buffers[kData].mapping.bytes, data, size < kDataCopyLimit ? size : kDataCopyLimit);

  auto *header = reinterpret_cast<VariableRequestHeader *>(service.buffers[kHeader].mapping.bytes);
  std::memset(header, 0, sizeof *header);
  header->command = kSetVariable << kCommandCodeShift | kSmiVariable;
  header->request = address_of(kRequest);
  SmiRegisters registers{};
  registers.values[4] = address_of(kHeader);
  raise_smi(kSmiVariable, registers);

  const std::uint32_t answer = header->command;
  if ((answer & kCommandSmiMask) == kSmiVariable) return kVariableNotServed;
  if ((header->result & kResultFailed) == 0) return 0;
  return failure_result(static_cast<std::uint8_t>(answer >> kCommandCodeShift));
}

bool set_update_flag() {
  const bool set = variable_service_open() == 1 &&
                   set_firmware_variable(kUpdateFlagName, kUpdateFlagGuid, kUpdateFlagAttributes,
                                         sizeof kUpdateFlagValue, &kUpdateFlagValue) == 0;
  variable_service_close();
  return set;
}

}  // namespace flash
