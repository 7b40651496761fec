#include "sim/devices/super_io/super_io.h"

#include <utility>

namespace sim {
namespace {

// What the bus reads while the chip does not answer.
constexpr std::uint8_t kNoAnswer = 0xFF;

}  // namespace

std::uint32_t SuperIo::read(std::uint16_t port, std::uint8_t) {
  BoardLock lock(mutex_);
  if (mode_ != Mode::kConfiguration) {
    mode_ = Mode::kNormal;
    return kNoAnswer;
  }
  return port == kSioIndexPort ? index_ : gpio_.read(selected(), index_);
}

void SuperIo::write(std::uint16_t port, std::uint32_t value, std::uint8_t) {
  BoardLock lock(mutex_);
  const auto byte = static_cast<std::uint8_t>(value);
  const bool key = port == kSioIndexPort && byte == kSioEntryKey;
  switch (mode_) {
    case Mode::kNormal:
      if (key) mode_ = Mode::kKeyHalfSeen;
      return;
    case Mode::kKeyHalfSeen:
      mode_ = key ? Mode::kConfiguration : Mode::kNormal;
      return;
    case Mode::kConfiguration:
      break;
  }
  if (port == kSioIndexPort) {
    if (byte == kSioExitKey) {
      mode_ = Mode::kNormal;
    } else {
      index_ = byte;
    }
  } else {
    registers_.write(selected(), index_, byte);
    watchdog_.written(selected(), index_);
    changed();
  }
}

void SuperIo::on_change(std::function<void()> listener) {
  BoardLock lock(mutex_);
  listeners_.push_back(std::move(listener));
}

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

void SuperIo::power_on() {
  BoardLock lock(mutex_);
  registers_ = SioRegisters();
  mode_ = Mode::kNormal;
  index_ = 0;
  changed();
}

}  // namespace sim
