/*
 * Decodes accesses to the index and data ports through a three-step mode: normal, one key seen,
 * configuration. Outside configuration mode anything but the entry key is logged as ignored;
 * inside it, index_ and the device select register together choose the register a data access
 * reaches. A data write goes to the registers first, then to the watchdog, then to the listeners.
 * Public methods take the board's lock, while selected(), changed() and report() rely on their
 * callers holding it.
 */
#include "sim/devices/super_io/super_io.h"

#include <map>
#include <utility>

#include "sim/base/hex.h"

namespace sim {
namespace {

// What the bus reads while the chip does not answer.
constexpr std::uint8_t kNoAnswer = 0xFF;
constexpr std::uint8_t kGlobal = 0xFF;  // the device of the global registers

// Names of the registers the board's software uses, by logical device.
const std::map<std::pair<std::uint8_t, std::uint8_t>, const char *> kRegisterNames{
    {{kGlobal, kSioDeviceSelectRegister}, "logical device select"},
    {{kGlobal, kSioChipIdHighRegister}, "chip id high"},
    {{kGlobal, kSioChipIdLowRegister}, "chip id low"},
    {{kSioWatchdogDevice, kSioWatchdogActivateRegister}, "watchdog activate"},
    {{kSioWatchdogDevice, kSioWatchdogCountRegister}, "watchdog count"},
    {{kSioWatchdogOutputDevice, kSioWatchdogOutputRegister}, "watchdog output"},
};

// Registers below kSioFirstDeviceRegister are global, so their text and their name lookup leave
// the selected device out.
std::string register_text(std::uint8_t device, std::uint8_t reg) {
  const bool global = reg < kSioFirstDeviceRegister;
  std::string text = global ? "reg " + hex(reg) : "ldn " + hex(device) + " reg " + hex(reg);
  const auto name = kRegisterNames.find({global ? kGlobal : device, reg});
  if (name != kRegisterNames.end()) text += std::string(" (") + name->second + ")";
  return text;
}

std::string ignored_text(bool write, std::uint16_t port, std::uint8_t byte) {
  return std::string(write ? "write " : "read ") + (port == kSioIndexPort ? "index port " : "") + hex(byte) +
         " outside configuration mode (ignored)";
}

}  // namespace

std::uint32_t SuperIo::read(std::uint16_t port, std::uint8_t) {
  BoardLock lock(mutex_);
  if (mode_ != Mode::kConfiguration) {
    // A read between the two entry keys cancels the first one: after 0x87, a read and 0x87, the
    // chip is still one key short of configuration mode.
    mode_ = Mode::kNormal;
    report(ignored_text(false, port, kNoAnswer));
    return kNoAnswer;
  }
  if (port == kSioIndexPort) {
    report("read index port " + hex(index_));
    return index_;
  }
  // Goes through the GPIO block, not straight to the registers, so the data bits of input pins
  // show the board's levels.
  const std::uint8_t value = gpio_.read(selected(), index_);
  report("read " + register_text(selected(), index_) + " = " + hex(value));
  return value;
}

void SuperIo::write(std::uint16_t port, std::uint32_t value, std::uint8_t) {
  BoardLock lock(mutex_);
  const auto byte = static_cast<std::uint8_t>(value);
  // This matters only in the first two modes; in configuration mode 0x87 on the index port just
  // selects register 0x87.
  const bool key = port == kSioIndexPort && byte == kSioEntryKey;
  switch (mode_) {
    case Mode::kNormal:
      if (key) mode_ = Mode::kKeyHalfSeen;
      report(key ? "entry key" : ignored_text(true, port, byte));
      return;
    case Mode::kKeyHalfSeen:
      mode_ = key ? Mode::kConfiguration : Mode::kNormal;
      report(key ? "entry key: configuration mode" : ignored_text(true, port, byte));
      return;
    case Mode::kConfiguration:
      break;
  }
  if (port == kSioIndexPort) {
    if (byte == kSioExitKey) {
      mode_ = Mode::kNormal;
      report("exit key: configuration mode left");
    } else {
      index_ = byte;
      report("index " + register_text(selected(), byte));
    }
  } else {
    // The watchdog and the listeners are passed no value, so the store must come before they run.
    registers_.write(selected(), index_, byte);
    report("write " + register_text(selected(), index_) + " <- " + hex(byte));
    watchdog_.written(selected(), index_);
    changed();
  }
}

void SuperIo::report(std::string text) { log_.add(DeviceEvent{"sio", std::move(text)}); }

void SuperIo::on_change(std::function<void()> listener) {
  BoardLock lock(mutex_);
  listeners_.push_back(std::move(listener));
}

// Listeners run with the lock held. One that calls set_reg() or set_pin_level() would start this
// loop again, and one that calls on_change() could invalidate the vector being walked.
void SuperIo::changed() {
  for (const auto &listener : listeners_) listener();
}

bool SuperIo::in_configuration_mode() const {
  BoardLock lock(mutex_);
  return mode_ == Mode::kConfiguration;
}

std::uint8_t SuperIo::selected() const { return registers_.read(0, kSioDeviceSelectRegister); }

std::uint8_t SuperIo::selected_device() const {
  BoardLock lock(mutex_);
  return selected();
}

std::uint8_t SuperIo::reg(std::uint8_t device, std::uint8_t reg) const {
  BoardLock lock(mutex_);
  return registers_.read(device, reg);
}

// Notifies the listeners but, unlike a write through the data port, neither tells the watchdog nor
// logs.
void SuperIo::set_reg(std::uint8_t device, std::uint8_t reg, std::uint8_t value) {
  BoardLock lock(mutex_);
  registers_.write(device, reg, value);
  changed();
}

void SuperIo::set_pin_level(SioPin pin, bool high) {
  BoardLock lock(mutex_);
  gpio_.set_external_level(pin, high);
  changed();
}

bool SuperIo::pin_level(SioPin pin) const {
  BoardLock lock(mutex_);
  return gpio_.level(pin);
}

bool SuperIo::pin_is_output(SioPin pin) const {
  BoardLock lock(mutex_);
  return gpio_.is_output(pin);
}

bool SuperIo::watchdog_running() const {
  BoardLock lock(mutex_);
  return watchdog_.running();
}

std::optional<std::uint64_t> SuperIo::watchdog_next_tick() const {
  BoardLock lock(mutex_);
  return watchdog_.next_tick();
}

void SuperIo::resume_watchdog(std::uint64_t next_tick) {
  BoardLock lock(mutex_);
  watchdog_.resume(next_tick);
}

void SuperIo::power_on() {
  BoardLock lock(mutex_);
  // Assigns in place, so the reference gpio_ holds to registers_ stays valid.
  registers_ = SioRegisters();
  mode_ = Mode::kNormal;
  index_ = 0;
  changed();
}

}  // namespace sim
