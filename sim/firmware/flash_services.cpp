/*
 * Answers SMI commands through records in board RAM, acting on the flash, the variable store or a
 * capsule buffer. handle takes the board lock and picks the service; the handlers get their bytes
 * through shared, which turns an address outside RAM into a recorded error. Erase and write need a
 * session opened by an earlier begin, and a flash method is accepted only once the capsule's
 * chunks have arrived in order from offset 0. The other public methods set faults or read state
 * under the same lock.
 */
#include "sim/firmware/flash_services.h"

#include <algorithm>
#include <sstream>

#include "sim/byte_words.h"
#include "sim/hex.h"
#include "sim/utf16_name.h"

namespace sim {
namespace {

// FLASH_REQUEST: data buffer, marker, flash offset, size, status.
constexpr std::uint32_t kFlashRequestSize = 17;
constexpr std::uint32_t kFlashRequestStatus = 16;
// CAPSULE_CHUNK_HEADER: chunk buffer (64-bit), offset, size, status.
constexpr std::uint32_t kChunkHeaderSize = 17;
constexpr std::uint32_t kChunkHeaderStatus = 16;
// FLASH_POLICY: two reply bytes, both non-zero for a capsule service.
constexpr std::uint32_t kPolicyReplySize = 2;
// FLASH_METHOD_REQUEST: method, kind, capsule size, status.
constexpr std::uint32_t kMethodRequestSize = 34;
constexpr std::uint32_t kMethodKindOffset = 1;
constexpr std::uint32_t kMethodCapsuleSizeOffset = 21;
constexpr std::uint32_t kMethodStatusOffset = 29;
constexpr std::uint32_t kMethodKind = 7;
constexpr std::uint8_t kMethodTwo = 2;
constexpr std::uint8_t kMethodFour = 4;
// The capsule's own size field, in its header.
constexpr std::uint32_t kCapsuleImageSizeOffset = 24;
// VARIABLE_REQUEST_HEADER and VARIABLE_REQUEST.
constexpr std::uint32_t kVariableHeaderSize = 48;
constexpr std::uint32_t kVariableHeaderRequest = 4;
constexpr std::uint32_t kVariableHeaderResult = 24;
constexpr std::uint32_t kVariableRequestSize = 32;
constexpr std::uint8_t kSetVariable = 3;
constexpr std::uint32_t kNameUnitLimit = 256;
constexpr std::uint8_t kVariableAcknowledged = 0;
constexpr std::uint8_t kVariableInvalidParameter = 0x82;

constexpr std::uint8_t kAccepted = 0;
constexpr std::uint8_t kRefused = 1;

}  // namespace

// True means the command belongs to these services, not that it succeeded: success or refusal is
// reported in the request's own record.
bool FlashServices::handle(std::uint8_t command, const SmiRegisters &registers) {
  BoardLock lock(mutex_);
  // Register 2 supplies the high half: 1 there and 0x2000 in register 1 give 0x100002000.
  const std::uint64_t capsule_address = std::uint64_t{registers[2]} << 32 | registers[1];
  switch (command) {
    case kSmiFlashBegin:
    case kSmiFlashClearNv:
    case kSmiFlashErase:
    case kSmiFlashWrite:
    case kSmiFlashEnd:
      flash_request(command, registers[1]);
      return true;
    case kSmiLoadCapsuleChunk:
    case kSmiFlashPolicy:
    case kSmiFlashMethod:
      // With the service removed, its commands look like unknown ones: nothing is written and no
      // error is recorded.
      if (!capsule_service_) return false;
      if (command == kSmiLoadCapsuleChunk) load_chunk(capsule_address);
      if (command == kSmiFlashPolicy) report_policy(capsule_address);
      if (command == kSmiFlashMethod) set_method(capsule_address);
      return true;
    case kSmiVariableService:
      variable_request(registers[4]);
      return true;
    default:
      return false;
  }
}

// The span is a view of RAM, so handlers reply by writing through it. When the record itself is
// out of reach there is nowhere to put a status, and they return without one.
std::optional<std::span<std::uint8_t>> FlashServices::shared(std::uint64_t address, std::uint64_t length,
                                                             const char *what) {
  try {
    return memory_.ram_bytes(address, length);
  } catch (const std::out_of_range &) {
    errors_.record((std::ostringstream() << what << " at " << Hex{address} << " is not in RAM").str());
    return std::nullopt;
  }
}

void FlashServices::flash_request(std::uint8_t command, std::uint64_t address) {
  auto request = shared(address, kFlashRequestSize, "flash request");
  if (!request) return;
  const std::uint32_t offset = read_le<std::uint32_t>(*request, 8);
  const std::uint32_t size = read_le<std::uint32_t>(*request, 12);
  std::uint8_t status = kAccepted;
  switch (command) {
    case kSmiFlashBegin:
      session_open_ = true;
      break;
    case kSmiFlashEnd:
      session_open_ = false;
      break;
    case kSmiFlashClearNv:
      ++nvram_clears_;
      load_board_variables(nvram_);
      break;
    case kSmiFlashErase:
      // The session test comes first, so an erase outside a session does not use up a count of
      // fail_nth_erase. An injected failure also stops before the device is touched.
      if (!session_open_) {
        errors_.record("flash erase outside a flash session");
        status = kRefused;
      } else if (erases_.next_fails() || !flash_.erase(offset, size)) {
        status = kRefused;
      }
      break;
    case kSmiFlashWrite: {
      if (!session_open_) {
        errors_.record("flash write outside a flash session");
        status = kRefused;
        break;
      }
      // The size limit is checked before the address, so an oversized write is refused without a
      // recorded error, while data outside RAM does record one. Neither reaches the write counter.
      auto data = size <= kFlashDataLimit ? shared(read_le<std::uint32_t>(*request, 0), size, "flash data")
                                          : std::nullopt;
      if (!data || writes_.next_fails() || !flash_.program(offset, *data)) status = kRefused;
      break;
    }
  }
  (*request)[kFlashRequestStatus] = status;
}

void FlashServices::load_chunk(std::uint64_t address) {
  auto header = shared(address, kChunkHeaderSize, "capsule chunk header");
  if (!header) return;
  const auto chunk_address = read_le<std::uint64_t>(*header, 0);
  const std::uint32_t offset = read_le<std::uint32_t>(*header, 8);
  const std::uint32_t size = read_le<std::uint32_t>(*header, 12);
  // Offset 0 starts a new capsule and drops whatever was received before, even if this chunk is
  // then refused.
  if (offset == 0) {
    capsule_.clear();
    capsule_in_order_ = true;
  }
  // A chunk must begin where the last accepted one ended: after 0x10000 bytes the next offset is
  // 0x10000. The buffer never outgrows kCapsuleBufferSize, so once offset equals its size the
  // subtraction cannot wrap.
  const bool fits =
      size <= kCapsuleChunkLimit && offset == capsule_.size() && size <= kCapsuleBufferSize - offset;
  auto chunk = fits ? shared(chunk_address, size, "capsule chunk") : std::nullopt;
  if (!chunk || chunks_.next_fails()) {
    // One refusal spoils the whole transfer. A retry at the same offset may be accepted and
    // appended, but the capsule stays incomplete until a new one starts at offset 0.
    capsule_in_order_ = false;
    (*header)[kChunkHeaderStatus] = kRefused;
    return;
  }
  capsule_.insert(capsule_.end(), chunk->begin(), chunk->end());
  (*header)[kChunkHeaderStatus] = kAccepted;
}

void FlashServices::report_policy(std::uint64_t address) {
  auto policy = shared(address, kPolicyReplySize, "flash policy");
  if (policy) std::fill(policy->begin(), policy->end(), 1);
}

void FlashServices::set_method(std::uint64_t address) {
  auto request = shared(address, kMethodRequestSize, "flash method request");
  if (!request) return;
  const std::uint8_t method = (*request)[0];
  // The size in the request must match the bytes received, which capsule_complete has already
  // matched to the capsule's own header. That call locks again under handle's lock, so the board
  // mutex must let its holder relock it. A refusal keeps any method accepted earlier.
  const bool valid = (method == kMethodTwo || method == kMethodFour) &&
                     read_le<std::uint32_t>(*request, kMethodKindOffset) == kMethodKind &&
                     capsule_complete() &&
                     read_le<std::uint32_t>(*request, kMethodCapsuleSizeOffset) == capsule_.size();
  if (!valid || refuse_methods_) {
    (*request)[kMethodStatusOffset] = kRefused;
    return;
  }
  method_ = method;
  (*request)[kMethodStatusOffset] = kAccepted;
}

void FlashServices::variable_request(std::uint64_t address) {
  auto header = shared(address, kVariableHeaderSize, "variable request header");
  if (!header) return;
  // The sub-command sits in bits 15..8, so a word of 0x0300 asks to set a variable.
  const std::uint32_t word = read_le<std::uint32_t>(*header, 0);
  auto request = shared(read_le<std::uint32_t>(*header, kVariableHeaderRequest), kVariableRequestSize,
                        "variable request");
  bool done = false;
  if (request && (word >> 8 & 0xFF) == kSetVariable && !variable_failure_) {
    Guid guid;
    std::copy_n(request->begin(), guid.bytes.size(), guid.bytes.begin());
    // The full 512 bytes must lie in RAM however short the name is, or the request fails.
    auto name_units = shared(read_le<std::uint32_t>(*request, 16), kNameUnitLimit * 2, "variable name");
    auto data =
        shared(read_le<std::uint32_t>(*request, 28), read_le<std::uint32_t>(*request, 24), "variable data");
    if (name_units && data) {
      nvram_.define({utf16_name(*name_units), guid}, {data->begin(), data->end()});
      done = true;
    }
  }
  // The header is answered even when the request or its data could not be read. Success leaves
  // word 0 and result 0; an invalid request leaves word 0x8200 and result 1.
  const std::uint8_t status = done ? 0 : variable_failure_.value_or(kVariableInvalidParameter);
  write_le<std::uint32_t>(*header, 0, std::uint32_t{status} << 8 | kVariableAcknowledged);
  write_le<std::uint32_t>(*header, kVariableHeaderResult, done ? 0 : 1);
}

void FlashServices::fail_nth_erase(unsigned n) {
  BoardLock lock(mutex_);
  erases_.fail_nth(n);
}

void FlashServices::fail_nth_write(unsigned n) {
  BoardLock lock(mutex_);
  writes_.fail_nth(n);
}

void FlashServices::refuse_nth_chunk(unsigned n) {
  BoardLock lock(mutex_);
  chunks_.fail_nth(n);
}

void FlashServices::refuse_methods() {
  BoardLock lock(mutex_);
  refuse_methods_ = true;
}

// Stays in force for every later request, and the store is then left unchanged.
void FlashServices::fail_variable_requests(std::uint8_t status) {
  BoardLock lock(mutex_);
  variable_failure_ = status;
}

void FlashServices::remove_capsule_service() {
  BoardLock lock(mutex_);
  capsule_service_ = false;
}

std::vector<std::uint8_t> FlashServices::capsule() const {
  BoardLock lock(mutex_);
  return capsule_;
}

bool FlashServices::capsule_complete() const {
  BoardLock lock(mutex_);
  // The length test comes first so that the size field at bytes 24..27 can be read; a capsule of
  // just 28 bytes does not count as complete.
  return capsule_in_order_ && capsule_.size() > kCapsuleImageSizeOffset + 4 &&
         read_le<std::uint32_t>(capsule_, kCapsuleImageSizeOffset) == capsule_.size();
}

std::optional<std::uint8_t> FlashServices::accepted_method() const {
  BoardLock lock(mutex_);
  return method_;
}

unsigned FlashServices::nvram_clears() const {
  BoardLock lock(mutex_);
  return nvram_clears_;
}

bool FlashServices::flash_session_open() const {
  BoardLock lock(mutex_);
  return session_open_;
}

}  // namespace sim
