/*
 * Serves the monitor's index and data ports over an array of banks, with the bank select kept
 * outside it as one shared byte. A data access goes to register index_ of the selected bank, and
 * the index does not advance by itself. Port writes store, notify the listener, then log;
 * set_reg() only stores.
 */
#include "sim/devices/super_io/super_io_hwm.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "sim/base/hex.h"

namespace sim {
namespace {

// Bit 7 of the bank select is set at power-on; bank 0 is selected.
constexpr std::uint8_t kBankSelectDefault = 0x80;

// Every fan's temperature source starts on the CPU package reading.
constexpr std::uint8_t kFanSourceRegister = 0x00;
constexpr std::uint8_t kCpuPackageSource = 0x10;

void check_bank(std::uint8_t bank) {
  if (bank >= kHwmBankCount) throw std::out_of_range("hardware-monitor banks are 0..15");
}

}  // namespace

HardwareMonitor::HardwareMonitor(BoardMutex &mutex, AccessLog &log)
    : mutex_(mutex), log_(log), bank_select_(kBankSelectDefault) {
  for (std::uint8_t bank : kFanBanks) banks_[bank][kFanSourceRegister] = kCpuPackageSource;
}

// Returns a reference so that reads and writes share the one special case: register 0x4E leads to
// bank_select_ from every bank. Callers hold the lock.
std::uint8_t &HardwareMonitor::cell(std::uint8_t bank, std::uint8_t reg) {
  check_bank(bank);
  return reg == kHwmBankSelectRegister ? bank_select_ : banks_[bank][reg];
}

std::uint32_t HardwareMonitor::read(std::uint16_t port, std::uint8_t) {
  BoardLock lock(mutex_);
  // The mask drops the select's upper bits: 0x8C reaches bank 12.
  const std::uint8_t value = port == kHwmIndexPort ? index_ : cell(bank_select_ & kHwmBankMask, index_);
  report(false, port, value);
  return value;
}

void HardwareMonitor::write(std::uint16_t port, std::uint32_t value, std::uint8_t) {
  BoardLock lock(mutex_);
  const auto byte = static_cast<std::uint8_t>(value);
  if (port == kHwmIndexPort) {
    index_ = byte;
  } else {
    cell(bank_select_ & kHwmBankMask, index_) = byte;
    // The test for a listener matters, as calling an empty std::function throws. The listener runs
    // after the store, so it can read the new value through reg().
    if (index_ != kHwmBankSelectRegister && write_listener_)
      write_listener_(bank_select_ & kHwmBankMask, index_);
  }
  report(true, port, byte);
}

// An index access names the index; a data access the bank and register it reached.
void HardwareMonitor::report(bool write, std::uint16_t port, std::uint8_t byte) {
  std::string text;
  if (port == kHwmIndexPort) {
    text = (write ? "index " : "read index ") + hex(byte);
  } else {
    // By now a write to the bank select has taken effect, so a bank number in its text would be
    // the new one.
    const std::string where =
        index_ == kHwmBankSelectRegister
            ? "bank select"
            : "bank " + std::to_string(bank_select_ & kHwmBankMask) + " reg " + hex(index_);
    text = std::string(write ? "write " : "read ") + where + (write ? " <- " : " = ") + hex(byte);
  }
  log_.add(DeviceEvent{"hwm", std::move(text)});
}

std::uint8_t HardwareMonitor::reg(std::uint8_t bank, std::uint8_t reg) const {
  BoardLock lock(mutex_);
  check_bank(bank);
  return reg == kHwmBankSelectRegister ? bank_select_ : banks_[bank][reg];
}

void HardwareMonitor::set_reg(std::uint8_t bank, std::uint8_t reg, std::uint8_t value) {
  BoardLock lock(mutex_);
  cell(bank, reg) = value;
}

// There is one slot: a second listener replaces the first.
void HardwareMonitor::on_write(std::function<void(std::uint8_t, std::uint8_t)> listener) {
  BoardLock lock(mutex_);
  write_listener_ = std::move(listener);
}

std::uint8_t HardwareMonitor::bank() const {
  BoardLock lock(mutex_);
  return bank_select_ & kHwmBankMask;
}

}  // namespace sim
