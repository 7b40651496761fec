// The firmware's variable service behind the SMI command port (0xEF):
// sub-command 3 sets the variable that the header's request names, its
// name read up to 256 UTF-16 units. Register 4 holds the header's address.
// The answer goes in the header: the command word's low byte
// acknowledges, the byte above it holds the status code, and the result
// word is 0 when the variable was set. A fault knob makes every request
// fail with a status code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/base/board_mutex.h"
#include "sim/firmware/nvram.h"
#include "sim/firmware/shared_memory.h"
#include "sim/firmware/smi_service.h"

namespace sim {

constexpr std::uint8_t kSmiVariableService = 0xEF;
// The register of the SMI that holds the request header's address.
constexpr std::size_t kVariableHeaderRegister = 4;

// VARIABLE_REQUEST_HEADER: the command word (the SMI value in its low byte,
// the sub-command above it), the address of the request, and the result.
struct VariableRequestHeader {
  std::uint32_t command;
  std::uint32_t request;
  std::uint8_t reserved1[16];
  std::uint32_t result;
  std::uint8_t reserved2[20];
} __attribute__((packed));
static_assert(sizeof(VariableRequestHeader) == 48);
static_assert(offsetof(VariableRequestHeader, request) == 4);
static_assert(offsetof(VariableRequestHeader, result) == 24);

// VARIABLE_REQUEST: the vendor GUID, the addresses of the name and the
// data, the attributes and the data's size.
struct VariableRequest {
  std::uint8_t guid[16];
  std::uint32_t name;
  std::uint32_t attributes;
  std::uint32_t size;
  std::uint32_t data;
} __attribute__((packed));
static_assert(sizeof(VariableRequest) == 32);
static_assert(offsetof(VariableRequest, name) == 16);
static_assert(offsetof(VariableRequest, attributes) == 20);
static_assert(offsetof(VariableRequest, size) == 24);
static_assert(offsetof(VariableRequest, data) == 28);

class VariableService : public SmiService {
 public:
  VariableService(BoardMutex &mutex, SharedMemory memory, Nvram &nvram)
      : mutex_(mutex), memory_(memory), nvram_(nvram) {}

  bool handle(std::uint8_t command, const SmiRegisters &registers) override;

  // Fault knob: every request fails with this status code; 0 ends it.
  void fail_requests(std::uint8_t status);

 private:
  void run(std::uint64_t header_address);
  // False when the name or the data is not in RAM.
  bool set_variable(const VariableRequest &request);

  BoardMutex &mutex_;
  SharedMemory memory_;
  Nvram &nvram_;
  std::optional<std::uint8_t> failure_;
};

}  // namespace sim
