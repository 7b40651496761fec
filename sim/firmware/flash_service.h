// The firmware's flash service behind the SMI command port: 0x20 begins a
// flash session, 0x21 clears NVRAM back to the board's variables, 0x22
// erases the blocks of a range and 0x23 writes a range from the data
// buffer, both refused outside a session, and 0x24 ends the session. An
// erase or write the service refuses is recorded among the firmware's
// errors, and the last one kept for the flashing tool to name.
// Register 1 holds the 32-bit address of the request record, whose status
// byte the service answers in. Fault knobs make single erases or writes
// fail, or the service take requests without ever answering them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/base/board_mutex.h"
#include "sim/core/faults.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/firmware/firmware_errors.h"
#include "sim/firmware/nvram.h"
#include "sim/firmware/shared_memory.h"
#include "sim/firmware/smi_service.h"

namespace sim {

constexpr std::uint8_t kSmiFlashBegin = 0x20;
constexpr std::uint8_t kSmiFlashClearNv = 0x21;
constexpr std::uint8_t kSmiFlashErase = 0x22;
constexpr std::uint8_t kSmiFlashWrite = 0x23;
constexpr std::uint8_t kSmiFlashEnd = 0x24;

// The register of an SMI that holds the request record's address.
constexpr std::size_t kFlashRequestRegister = 1;

// The most one write takes from the data buffer.
constexpr std::uint32_t kFlashDataLimit = 0x20000;

// FLASH_REQUEST: the data buffer, a marker, the flash offset and size of
// the range, and the status byte.
struct FlashRequest {
  std::uint32_t data_buffer;
  std::uint32_t marker;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t status;
} __attribute__((packed));
static_assert(sizeof(FlashRequest) == 17);
static_assert(offsetof(FlashRequest, marker) == 4);
static_assert(offsetof(FlashRequest, offset) == 8);
static_assert(offsetof(FlashRequest, size) == 12);
static_assert(offsetof(FlashRequest, status) == 16);

// An erase or write that the service refused.
struct RefusedFlashRequest {
  std::uint8_t command;  // kSmiFlashErase or kSmiFlashWrite
  std::uint32_t offset;
  std::uint32_t size;
};

class FlashService : public SmiService {
 public:
  FlashService(BoardMutex &mutex, SharedMemory memory, FlashDevice &flash, Nvram &nvram,
               FirmwareErrors &errors, const FirmwareSettings &settings)
      : mutex_(mutex), memory_(memory), flash_(flash), nvram_(nvram), errors_(errors), settings_(settings) {}

  bool handle(std::uint8_t command, const SmiRegisters &registers) override;

  // Fault knobs. n = 1: the next request of that kind.
  void fail_nth_erase(unsigned n);
  void fail_nth_write(unsigned n);
  // Forgets the erases and writes still to fail.
  void forget_failing_requests();
  // Requests are taken and dropped: nothing runs, no status byte is written.
  void set_unanswered(bool unanswered);

  // How often NVRAM was cleared, and whether a flash session is open.
  unsigned nvram_clears() const;
  bool session_open() const;
  // The last erase or write refused, if any.
  std::optional<RefusedFlashRequest> last_refused() const;

 private:
  void run(std::uint8_t command, std::uint64_t address);
  // The status byte of each.
  std::uint8_t erase(const FlashRequest &request);
  std::uint8_t write(const FlashRequest &request);
  // Records a refused erase or write and answers its status byte.
  std::uint8_t refused(std::uint8_t command, const FlashRequest &request);

  BoardMutex &mutex_;
  SharedMemory memory_;
  FlashDevice &flash_;
  Nvram &nvram_;
  FirmwareErrors &errors_;
  // What a cleared NVRAM is filled from again.
  FirmwareSettings settings_;
  RequestCounter erases_;
  RequestCounter writes_;
  bool session_open_ = false;
  bool unanswered_ = false;
  unsigned nvram_clears_ = 0;
  std::optional<RefusedFlashRequest> last_refused_;
};

}  // namespace sim
