// The firmware's services behind the SMI command port that the flashing
// library uses, each reading its request records from shared memory and
// answering there:
//   - the flash service (0x20 begin, 0x21 clear NVRAM, 0x22 erase block,
//     0x23 write block, 0x24 end), with erase and write refused outside
//     begin-end; register 1 holds the request's 32-bit address;
//   - the capsule service (0x1D load chunk, 0x1E flash policy, 0x1F flash
//     method); registers 1 and 2 hold the request's 64-bit address;
//   - the variable service (0xEF, sub-command 3 sets a variable); register
//     4 holds the request header's address.
// A request the firmware cannot read or does not know is recorded as a
// firmware error. Fault knobs make single requests fail.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/devices/flash_device.h"
#include "sim/faults.h"
#include "sim/firmware/firmware_errors.h"
#include "sim/firmware/nvram.h"
#include "sim/memory.h"
#include "sim/ports.h"

namespace sim {

constexpr std::uint8_t kSmiLoadCapsuleChunk = 0x1D;
constexpr std::uint8_t kSmiFlashPolicy = 0x1E;
constexpr std::uint8_t kSmiFlashMethod = 0x1F;
constexpr std::uint8_t kSmiFlashBegin = 0x20;
constexpr std::uint8_t kSmiFlashClearNv = 0x21;
constexpr std::uint8_t kSmiFlashErase = 0x22;
constexpr std::uint8_t kSmiFlashWrite = 0x23;
constexpr std::uint8_t kSmiFlashEnd = 0x24;
constexpr std::uint8_t kSmiVariableService = 0xEF;

// The most the capsule buffer holds: the capsule header and a 16 MB image.
constexpr std::uint32_t kCapsuleBufferSize = 0x1001000;
constexpr std::uint32_t kCapsuleChunkLimit = 0x10000;
constexpr std::uint32_t kFlashDataLimit = 0x20000;

class FlashServices {
 public:
  FlashServices(BoardMutex &mutex, Memory &memory, FlashDevice &flash, Nvram &nvram, FirmwareErrors &errors)
      : mutex_(mutex), memory_(memory), flash_(flash), nvram_(nvram), errors_(errors) {}

  // Runs the command when it is one of these services'; false otherwise.
  bool handle(std::uint8_t command, const SmiRegisters &registers);

  // Fault knobs. n = 1: the next request of that kind.
  void fail_nth_erase(unsigned n);
  void fail_nth_write(unsigned n);
  void refuse_nth_chunk(unsigned n);
  void refuse_methods();
  // Every variable request fails with this status code.
  void fail_variable_requests(std::uint8_t status);
  // The firmware answers no capsule-service request, as firmware without one.
  void remove_capsule_service();

  // What the firmware holds: the capsule received so far, whether it
  // arrived whole and in order, the flash method it accepted, how often
  // NVRAM was cleared, and whether a flash session is open.
  std::vector<std::uint8_t> capsule() const;
  bool capsule_complete() const;
  std::optional<std::uint8_t> accepted_method() const;
  unsigned nvram_clears() const;
  bool flash_session_open() const;

 private:
  void flash_request(std::uint8_t command, std::uint64_t address);
  void load_chunk(std::uint64_t address);
  void report_policy(std::uint64_t address);
  void set_method(std::uint64_t address);
  void variable_request(std::uint64_t address);
  // The bytes at a physical range of RAM, or none (recorded as an error).
  std::optional<std::span<std::uint8_t>> shared(std::uint64_t address, std::uint64_t length,
                                                const char *what);

  BoardMutex &mutex_;
  Memory &memory_;
  FlashDevice &flash_;
  Nvram &nvram_;
  FirmwareErrors &errors_;
  RequestCounter erases_;
  RequestCounter writes_;
  RequestCounter chunks_;
  bool refuse_methods_ = false;
  std::optional<std::uint8_t> variable_failure_;
  bool capsule_service_ = true;
  bool session_open_ = false;
  unsigned nvram_clears_ = 0;
  std::vector<std::uint8_t> capsule_;
  bool capsule_in_order_ = false;
  std::optional<std::uint8_t> method_;
};

}  // namespace sim
