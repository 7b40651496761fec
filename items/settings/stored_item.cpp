#include "items/settings/stored_item.h"

#include "items/core/spin_guard.h"
#include "items/platform/port_io.h"

namespace {

// CMOS has two banks of 128 bytes; the index is written unchanged, bit 7 included.
constexpr std::uint8_t kUpperBankIndex = 0x80;
constexpr std::uint16_t kLowerIndexPort = 0x70;
constexpr std::uint16_t kLowerDataPort = 0x71;
constexpr std::uint16_t kUpperIndexPort = 0x72;
constexpr std::uint16_t kUpperDataPort = 0x73;

std::uint16_t CmosIndexPort(std::uint8_t index) {
  return index < kUpperBankIndex ? kLowerIndexPort : kUpperIndexPort;
}
std::uint16_t CmosDataPort(std::uint8_t index) {
  return index < kUpperBankIndex ? kLowerDataPort : kUpperDataPort;
}

}  // namespace

// A filled cache is read without the guard; the guard serialises the first
// read of the store and every write.
void C_STORED_ITEM::GetItem(ITEM_STATUS *status) {
  std::int32_t cached = cache_.load(std::memory_order_acquire);
  if (cached == kNotRead) {
    SpinGuard guard(cacheGuard_);
    cached = cache_.load(std::memory_order_relaxed);
    if (cached == kNotRead) {
      if (!ReadStore(&status->value)) {
        return;
      }
      cached = status->value;
      cache_.store(cached, std::memory_order_release);
    }
  }
  status->value = cached;
  status->status = STS_SUCCESS;
  if (cached == info_.default_value) {
    status->status |= STS_DEFAULT;
  }
}

void C_STORED_ITEM::SetItem(ITEM_STATUS *status) {
  SpinGuard guard(cacheGuard_);
  if ((status->request & ITEM_REQ_SAVE) != 0) {
    if (!WriteStore(status->value)) {
      return;
    }
    cache_.store(status->value, std::memory_order_release);
  }
  status->status = STS_SUCCESS;
}

bool C_STORED_ITEM::ReadStore(std::int32_t *value) {
  *value = kNotRead;
  return true;
}

bool C_STORED_ITEM::WriteStore(std::int32_t) { return true; }

bool C_CMOS_ITEM::ReadStore(std::int32_t *value) {
  WritePortByte(CmosIndexPort(index_), index_);
  *value = (ReadPortByte(CmosDataPort(index_)) >> shift_) & mask_;
  return true;
}

bool C_CMOS_ITEM::WriteStore(std::int32_t value) {
  const std::uint8_t field = static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) & mask_) << shift_);
  const std::uint8_t fieldMask = static_cast<std::uint8_t>(mask_ << shift_);
  WritePortByte(CmosIndexPort(index_), index_);
  const std::uint8_t data = ReadPortByte(CmosDataPort(index_));
  WritePortByte(CmosDataPort(index_), static_cast<std::uint8_t>((data & ~fieldMask) | field));
  return true;
}
