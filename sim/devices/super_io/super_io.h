// The Super I/O chip's configuration space at index port 0x2E and data port
// 0x2F. The chip ignores every access until the entry key 0x87 has been
// written to the index port twice in a row; it then answers until 0xAA is
// written to the index port. In configuration mode the index port selects
// a register and the data port reads or writes it; register 0x07 selects
// the logical device whose registers 0x30..0xFF the data port reaches.
// The chip's watchdog (super_io_watchdog.h) runs on the board's clock and
// pulls the board's reset line when it expires; a reset returns the chip's
// registers to their power-on values. The chip logs what it made of each
// access to its ports (a key taken, configuration mode entered or left, a
// register selected, read or written, an access ignored) as a DeviceEvent.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/base/board_mutex.h"
#include "sim/core/access_log.h"
#include "sim/core/clock.h"
#include "sim/core/ports.h"
#include "sim/devices/super_io/super_io_gpio.h"
#include "sim/devices/super_io/super_io_registers.h"
#include "sim/devices/super_io/super_io_watchdog.h"

namespace sim {

constexpr std::uint16_t kSioIndexPort = 0x2E;
constexpr std::uint16_t kSioDataPort = 0x2F;
constexpr std::uint8_t kSioEntryKey = 0x87;
constexpr std::uint8_t kSioExitKey = 0xAA;

class SuperIo : public PortDevice {
 public:
  // `reset_line` runs when the watchdog expires.
  SuperIo(BoardMutex &mutex, AccessLog &log, Clock &clock, std::function<void()> reset_line)
      : mutex_(mutex), log_(log), gpio_(registers_), watchdog_(registers_, clock, std::move(reset_line)) {}

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override;
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) override;

  // The chip's side, for tests and scenarios.
  bool in_configuration_mode() const;
  std::uint8_t selected_device() const;
  // A register as the chip holds it (a data register: as last written).
  std::uint8_t reg(std::uint8_t device, std::uint8_t reg) const;
  void set_reg(std::uint8_t device, std::uint8_t reg, std::uint8_t value);
  // The level the board puts on a GPIO pin, and the level on it.
  void set_pin_level(SioPin pin, bool high);
  bool pin_level(SioPin pin) const;
  bool pin_is_output(SioPin pin) const;
  // Called, under the board's lock, after every change to the chip's
  // registers or pins, so that what hangs on its pins can follow them.
  void on_change(std::function<void()> listener);

  bool watchdog_running() const;
  // The watchdog's next count, and its counting resumed from registers put
  // back as they were (super_io_watchdog.h).
  std::optional<std::uint64_t> watchdog_next_tick() const;
  void resume_watchdog(std::uint64_t next_tick);
  // The board's reset: every register back to its power-on value, the
  // configuration mode left. The board's levels on the pins stay.
  void power_on();

 private:
  enum class Mode { kNormal, kKeyHalfSeen, kConfiguration };

  std::uint8_t selected() const;
  void changed();
  void report(std::string text);

  BoardMutex &mutex_;
  AccessLog &log_;
  SioRegisters registers_;
  SioGpio gpio_;
  SioWatchdog watchdog_;
  Mode mode_ = Mode::kNormal;
  std::uint8_t index_ = 0;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace sim
