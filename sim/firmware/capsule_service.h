// The firmware's capsule service behind the SMI command port: 0x1D loads a
// chunk of the capsule, 0x1E reports the flash policy and 0x1F accepts the
// flash method. The capsule must arrive whole and in order, its own size
// field naming its length, before a method is accepted. Registers 1 and 2
// hold the low and high halves of the request record's 64-bit address.
// Fault knobs refuse single chunks or every method, or take the service
// away as from firmware without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/base/board_mutex.h"
#include "sim/base/ram_block.h"
#include "sim/core/faults.h"
#include "sim/firmware/shared_memory.h"
#include "sim/firmware/smi_service.h"

namespace sim {

constexpr std::uint8_t kSmiLoadCapsuleChunk = 0x1D;
constexpr std::uint8_t kSmiFlashPolicy = 0x1E;
constexpr std::uint8_t kSmiFlashMethod = 0x1F;

// The registers of an SMI that hold its record's address, low and high half.
constexpr std::size_t kCapsuleAddressLowRegister = 1;
constexpr std::size_t kCapsuleAddressHighRegister = 2;

// The record's address the SMI's registers hold.
std::uint64_t capsule_address(const SmiRegisters &registers);

// The most the capsule buffer holds: the capsule header and a 16 MB image.
constexpr std::uint32_t kCapsuleBufferSize = 0x1001000;
constexpr std::uint32_t kCapsuleChunkLimit = 0x10000;

// CAPSULE_CHUNK_HEADER: the chunk's buffer, its offset in the capsule and
// its size, and the status byte.
struct CapsuleChunkHeader {
  std::uint64_t chunk_buffer;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t status;
} __attribute__((packed));
static_assert(sizeof(CapsuleChunkHeader) == 17);
static_assert(offsetof(CapsuleChunkHeader, offset) == 8);
static_assert(offsetof(CapsuleChunkHeader, size) == 12);
static_assert(offsetof(CapsuleChunkHeader, status) == 16);

// FLASH_POLICY: two reply bytes, both non-zero for a capsule service.
struct FlashPolicy {
  std::uint8_t replies[2];
} __attribute__((packed));
static_assert(sizeof(FlashPolicy) == 2);

// FLASH_METHOD_REQUEST: the method, the kind of request, the size of the
// capsule it flashes, and the status byte.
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
static_assert(offsetof(FlashMethodRequest, kind) == 1);
static_assert(offsetof(FlashMethodRequest, capsule_size) == 21);
static_assert(offsetof(FlashMethodRequest, status) == 29);

class CapsuleService : public SmiService {
 public:
  CapsuleService(BoardMutex &mutex, SharedMemory memory) : mutex_(mutex), memory_(memory) {}
  ~CapsuleService();
  CapsuleService(const CapsuleService &) = delete;
  CapsuleService &operator=(const CapsuleService &) = delete;

  bool handle(std::uint8_t command, const SmiRegisters &registers) override;

  // Fault knobs. n = 1: the next chunk.
  void refuse_nth_chunk(unsigned n);
  // Forgets the chunks still to be refused.
  void forget_refused_chunks();
  void refuse_methods();
  void accept_methods();
  // Requests are taken and dropped: nothing runs, no reply is written.
  void set_unanswered(bool unanswered);
  // The firmware answers no capsule-service request from now on, as
  // firmware without the service.
  void remove();
  // The two bytes the policy request answers with (both 1 as shipped).
  void set_policy_replies(std::uint8_t first, std::uint8_t second);

  // What the firmware holds: the capsule received so far, whether it
  // arrived whole and in order, and the flash method it accepted.
  std::vector<std::uint8_t> capsule() const;
  bool capsule_complete() const;
  std::optional<std::uint8_t> accepted_method() const;

 private:
  void load_chunk(std::uint64_t address);
  void report_policy(std::uint64_t address);
  void set_method(std::uint64_t address);

  BoardMutex &mutex_;
  SharedMemory memory_;
  RequestCounter chunks_;
  bool refuse_methods_ = false;
  bool unanswered_ = false;
  bool present_ = true;
  FlashPolicy policy_replies_{{1, 1}};
  // The firmware's capsule buffer, page-aligned as firmware memory is;
  // taken on the first chunk, from the last board's firmware when it had
  // one (only the bytes received since are ever read), and handed on to
  // the next board's when this one goes, so that a fresh board does not
  // fault in 16 MB again.
  std::unique_ptr<RamBlock> buffer_;
  std::size_t capsule_size_ = 0;
  bool capsule_in_order_ = false;
  std::optional<std::uint8_t> method_;
};

}  // namespace sim
