/*
 * Serves the flash commands of the SMI port. A command in range passes from handle to run, which
 * copies the request record out of shared memory, dispatches on the command and stores the
 * resulting status in the record's last byte. Erase and write depend on the session flag that the
 * begin command sets and the end command drops. The public methods take the board lock, and the
 * private ones run under it.
 */
#include "sim/firmware/flash_service.h"

#include <sstream>

#include "sim/base/hex.h"
#include "sim/firmware/request_record.h"

namespace sim {

bool FlashService::handle(std::uint8_t command, const SmiRegisters &registers) {
  if (command < kSmiFlashBegin || command > kSmiFlashEnd) return false;
  BoardLock lock(mutex_);
  // A dropped command still returns true, so the caller sees it as taken while the record stays
  // untouched.
  if (!unanswered_) run(command, registers[kFlashRequestRegister]);
  return true;
}

void FlashService::set_unanswered(bool unanswered) {
  BoardLock lock(mutex_);
  unanswered_ = unanswered;
}

void FlashService::run(std::uint8_t command, std::uint64_t address) {
  auto bytes = memory_.bytes(address, sizeof(FlashRequest), "flash request");
  // Without a reachable record there is no status byte to answer in, so the command has no effect,
  // not even on the session.
  if (!bytes) return;
  const auto request = record_of<FlashRequest>(*bytes);
  std::uint8_t status = kRequestAccepted;
  switch (command) {
    case kSmiFlashBegin:
      session_open_ = true;
      break;
    case kSmiFlashEnd:
      session_open_ = false;
      break;
    case kSmiFlashClearNv:
      ++nvram_clears_;
      load_board_variables(nvram_, settings_);
      break;
    case kSmiFlashErase:
      status = erase(request);
      break;
    case kSmiFlashWrite:
      status = write(request);
      break;
  }
  (*bytes)[offsetof(FlashRequest, status)] = status;
}

std::uint8_t FlashService::erase(const FlashRequest &request) {
  if (!session_open_) {
    errors_.record("flash erase outside a flash session");
    return kRequestRefused;
  }
  // The fault counter is asked first, so an erase made to fail never reaches the flash.
  const bool erased = !erases_.next_fails() && flash_.erase(request.offset, request.size);
  return erased ? kRequestAccepted : refused(kSmiFlashErase, request);
}

std::uint8_t FlashService::write(const FlashRequest &request) {
  if (!session_open_) {
    errors_.record("flash write outside a flash session");
    return kRequestRefused;
  }
  // The limit is inclusive: 0x20000 bytes are looked up, 0x20001 give no data at once.
  auto data = request.size <= kFlashDataLimit ? memory_.bytes(request.data_buffer, request.size, "flash data")
                                              : std::nullopt;
  // Missing data ends the chain before the fault counter is asked.
  const bool written = data && !writes_.next_fails() && flash_.program(request.offset, *data);
  return written ? kRequestAccepted : refused(kSmiFlashWrite, request);
}

std::uint8_t FlashService::refused(std::uint8_t command, const FlashRequest &request) {
  std::ostringstream what;
  what << "flash " << (command == kSmiFlashErase ? "erase" : "write") << " of " << Hex{request.size}
       << " bytes at " << Hex{request.offset} << " refused";
  errors_.record(what.str());
  // Stays until the next refusal through here replaces it; neither a new session nor a later
  // success resets it.
  last_refused_ = RefusedFlashRequest{command, request.offset, request.size};
  return kRequestRefused;
}

void FlashService::fail_nth_erase(unsigned n) {
  BoardLock lock(mutex_);
  erases_.fail_nth(n);
}

void FlashService::fail_nth_write(unsigned n) {
  BoardLock lock(mutex_);
  writes_.fail_nth(n);
}

void FlashService::forget_failing_requests() {
  BoardLock lock(mutex_);
  erases_.clear();
  writes_.clear();
}

unsigned FlashService::nvram_clears() const {
  BoardLock lock(mutex_);
  return nvram_clears_;
}

std::optional<RefusedFlashRequest> FlashService::last_refused() const {
  BoardLock lock(mutex_);
  return last_refused_;
}

bool FlashService::session_open() const {
  BoardLock lock(mutex_);
  return session_open_;
}

}  // namespace sim
