/*
 * Answers three SMI commands whose registers point at request records in board memory: it collects
 * a capsule chunk by chunk, reports two policy bytes and accepts a flash method once the capsule
 * is complete. The command handler takes the board lock, then passes the record's address to a
 * private step that relies on that lock and replies inside the record itself. Received size and
 * the in-order mark tie the steps together, because a method is checked against both. The large
 * buffer passes between services through a process-wide slot with its own mutex.
 */
#include "sim/firmware/capsule_service.h"

#include <algorithm>
#include <mutex>

#include "sim/firmware/request_record.h"

namespace sim {
namespace {

constexpr std::uint32_t kMethodKind = 7;
constexpr std::uint8_t kMethodTwo = 2;
constexpr std::uint8_t kMethodFour = 4;

// The start of the capsule's own header, as far as the firmware reads it.
struct CapsuleHeader {
  std::uint8_t guid[16];
  std::uint32_t header_size;
  std::uint32_t flags;
  std::uint32_t image_size;
} __attribute__((packed));
static_assert(sizeof(CapsuleHeader) == 28);
static_assert(offsetof(CapsuleHeader, image_size) == 24);

// The capsule buffer of the last board's firmware.
struct SpareBuffer {
  std::mutex mutex;
  std::unique_ptr<RamBlock> buffer;
};

// Never destroyed: the process's last board goes after every other static.
SpareBuffer &spare_buffer() {
  static auto *spare = new SpareBuffer;
  return *spare;
}

// Moving the pointer out empties the slot, so a second live service gets a new block. A reused
// block still holds old bytes.
std::unique_ptr<RamBlock> take_buffer() {
  SpareBuffer &spare = spare_buffer();
  std::lock_guard lock(spare.mutex);
  if (spare.buffer) return std::move(spare.buffer);
  return std::make_unique<RamBlock>(kCapsuleBufferSize);
}

}  // namespace

// The slot holds one buffer; handing over another frees the one already there.
CapsuleService::~CapsuleService() {
  if (!buffer_) return;
  SpareBuffer &spare = spare_buffer();
  std::lock_guard lock(spare.mutex);
  spare.buffer = std::move(buffer_);
}

std::uint64_t capsule_address(const SmiRegisters &registers) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 0x80000000 give 0x180000000.
  return std::uint64_t{registers[kCapsuleAddressHighRegister]} << 32 | registers[kCapsuleAddressLowRegister];
}

bool CapsuleService::handle(std::uint8_t command, const SmiRegisters &registers) {
  if (command < kSmiLoadCapsuleChunk || command > kSmiFlashMethod) return false;
  BoardLock lock(mutex_);
  if (!present_) return false;
  // True claims the command although nothing runs, whereas a removed service returns false as for
  // a foreign command.
  if (unanswered_) return true;
  const std::uint64_t address = capsule_address(registers);
  switch (command) {
    case kSmiLoadCapsuleChunk:
      load_chunk(address);
      break;
    case kSmiFlashPolicy:
      report_policy(address);
      break;
    case kSmiFlashMethod:
      set_method(address);
      break;
  }
  return true;
}

void CapsuleService::load_chunk(std::uint64_t address) {
  auto bytes = memory_.bytes(address, sizeof(CapsuleChunkHeader), "capsule chunk header");
  if (!bytes) return;
  const auto header = record_of<CapsuleChunkHeader>(*bytes);
  // Offset 0 starts a new capsule at any time and is the one place that sets the in-order mark.
  if (header.offset == 0) {
    if (!buffer_) buffer_ = take_buffer();
    capsule_size_ = 0;
    capsule_in_order_ = true;
  }
  // The offset test comes before the subtraction: the received size never passes the buffer size,
  // so the difference cannot wrap. At offset 0x1000000 at most 0x1000 bytes still fit.
  const bool fits = buffer_ && header.size <= kCapsuleChunkLimit && header.offset == capsule_size_ &&
                    header.size <= kCapsuleBufferSize - header.offset;
  auto chunk = fits ? memory_.bytes(header.chunk_buffer, header.size, "capsule chunk") : std::nullopt;
  std::uint8_t &status = (*bytes)[offsetof(CapsuleChunkHeader, status)];
  // The fault counter is asked only about chunks that passed the other checks. A refusal keeps the
  // received size but drops the mark, so resending that chunk is not enough and the sender must
  // restart at offset 0.
  if (!chunk || chunks_.next_fails()) {
    capsule_in_order_ = false;
    status = kRequestRefused;
    return;
  }
  std::copy(chunk->begin(), chunk->end(), buffer_->data() + capsule_size_);
  capsule_size_ += chunk->size();
  status = kRequestAccepted;
}

void CapsuleService::report_policy(std::uint64_t address) {
  auto policy = memory_.bytes(address, sizeof(FlashPolicy), "flash policy");
  if (policy)
    std::copy(std::begin(policy_replies_.replies), std::end(policy_replies_.replies), policy->begin());
}

void CapsuleService::set_method(std::uint64_t address) {
  auto bytes = memory_.bytes(address, sizeof(FlashMethodRequest), "flash method request");
  if (!bytes) return;
  const auto request = record_of<FlashMethodRequest>(*bytes);
  // The completeness check takes the board lock again while the command handler holds it, so that
  // lock must allow nesting.
  const bool valid = (request.method == kMethodTwo || request.method == kMethodFour) &&
                     request.kind == kMethodKind && capsule_complete() &&
                     request.capsule_size == capsule_size_;
  std::uint8_t &status = (*bytes)[offsetof(FlashMethodRequest, status)];
  if (!valid || refuse_methods_) {
    status = kRequestRefused;
    return;
  }
  method_ = request.method;
  status = kRequestAccepted;
}

void CapsuleService::refuse_nth_chunk(unsigned n) {
  BoardLock lock(mutex_);
  chunks_.fail_nth(n);
}

void CapsuleService::forget_refused_chunks() {
  BoardLock lock(mutex_);
  chunks_.clear();
}

void CapsuleService::refuse_methods() {
  BoardLock lock(mutex_);
  refuse_methods_ = true;
}

void CapsuleService::accept_methods() {
  BoardLock lock(mutex_);
  refuse_methods_ = false;
}

void CapsuleService::set_unanswered(bool unanswered) {
  BoardLock lock(mutex_);
  unanswered_ = unanswered;
}

void CapsuleService::remove() {
  BoardLock lock(mutex_);
  present_ = false;
}

void CapsuleService::set_policy_replies(std::uint8_t first, std::uint8_t second) {
  BoardLock lock(mutex_);
  policy_replies_ = {{first, second}};
}

std::vector<std::uint8_t> CapsuleService::capsule() const {
  BoardLock lock(mutex_);
  if (!buffer_) return {};
  return {buffer_->data(), buffer_->data() + capsule_size_};
}

bool CapsuleService::capsule_complete() const {
  BoardLock lock(mutex_);
  // The mark and size tests run first, which ensures that a buffer with a full header exists
  // before it is read. The size field counts the header too.
  return capsule_in_order_ && capsule_size_ > sizeof(CapsuleHeader) &&
         record_of<CapsuleHeader>({buffer_->data(), capsule_size_}).image_size == capsule_size_;
}

std::optional<std::uint8_t> CapsuleService::accepted_method() const {
  BoardLock lock(mutex_);
  return method_;
}

}  // namespace sim
