// The Super I/O chip's watchdog timer. Its count, register 0xF9 of logical
// device 0x08, counts down by one each second of the board's clock while
// the timer runs: bit 4 of device 0x08's activate register 0x30 set, bits
// 4..3 of register 0xF0 of device 0x0D at 01 (the timer's output drives the
// board's reset line) and a count above 0. Writing the count starts the
// timer, or feeds it when it runs; writing 0 stops it. The count reads as
// it stands. When it reaches 0 the chip pulls the reset line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "sim/core/clock.h"
#include "sim/devices/super_io/super_io_registers.h"

namespace sim {

constexpr std::uint8_t kSioWatchdogDevice = 0x08;
constexpr std::uint8_t kSioWatchdogActivateRegister = 0x30;
constexpr std::uint8_t kSioWatchdogActive = 0x10;
constexpr std::uint8_t kSioWatchdogCountRegister = 0xF9;

constexpr std::uint8_t kSioWatchdogOutputDevice = 0x0D;
constexpr std::uint8_t kSioWatchdogOutputRegister = 0xF0;
constexpr std::uint8_t kSioWatchdogOutputMask = 0x18;
constexpr std::uint8_t kSioWatchdogOutputReset = 0x08;

constexpr std::uint64_t kSioWatchdogTickMs = 1000;

class SioWatchdog {
 public:
  SioWatchdog(SioRegisters &registers, Clock &clock, std::function<void()> reset_line)
      : registers_(registers), clock_(clock), reset_line_(std::move(reset_line)) {}

  // Software wrote the register of the logical device.
  void written(std::uint8_t device, std::uint8_t reg);
  bool running() const;
  // The time of the clock the next count falls due at; none while the
  // count stands.
  std::optional<std::uint64_t> next_tick() const;
  // Counts on from registers put back as they were, the next count at
  // `next_tick` (at once when that has passed).
  void resume(std::uint64_t next_tick);

 private:
  void start_ticking();
  void tick_at(std::uint64_t due);
  void tick();

  SioRegisters &registers_;
  Clock &clock_;
  std::function<void()> reset_line_;
  std::optional<std::uint64_t> due_;  // when the tick scheduled on the clock falls due
};

}  // namespace sim
