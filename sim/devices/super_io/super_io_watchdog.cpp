/*
 * Keeps at most one tick pending on the clock, with due_ marking it. A register write or a resume
 * schedules the first tick; each tick takes one off the count and schedules the next until the
 * count reaches 0. Stopping the timer cancels nothing: the pending tick finds running() false and
 * ends the chain.
 */
#include "sim/devices/super_io/super_io_watchdog.h"

#include <algorithm>

namespace sim {

bool SioWatchdog::running() const {
  const bool active =
      (registers_.read(kSioWatchdogDevice, kSioWatchdogActivateRegister) & kSioWatchdogActive) != 0;
  const bool resets = (registers_.read(kSioWatchdogOutputDevice, kSioWatchdogOutputRegister) &
                       kSioWatchdogOutputMask) == kSioWatchdogOutputReset;
  return active && resets && registers_.read(kSioWatchdogDevice, kSioWatchdogCountRegister) != 0;
}

void SioWatchdog::written(std::uint8_t device, std::uint8_t reg) {
  const bool count = device == kSioWatchdogDevice && reg == kSioWatchdogCountRegister;
  const bool activate = device == kSioWatchdogDevice && reg == kSioWatchdogActivateRegister;
  const bool output = device == kSioWatchdogOutputDevice && reg == kSioWatchdogOutputRegister;
  if ((count || activate || output) && running()) start_ticking();
}

std::optional<std::uint64_t> SioWatchdog::next_tick() const { return due_; }

void SioWatchdog::resume(std::uint64_t next_tick) {
  if (running() && !due_) tick_at(std::max(next_tick, clock_.now()));
}

void SioWatchdog::start_ticking() {
  // A feed leaves the pending tick where it is, so the first count after it can fall due in less
  // than a second.
  if (!due_) tick_at(clock_.now() + kSioWatchdogTickMs);
}

void SioWatchdog::tick_at(std::uint64_t due) {
  due_ = due;
  clock_.after(due - clock_.now(), [this] { tick(); });
}

void SioWatchdog::tick() {
  // Cleared first, since start_ticking() schedules nothing while due_ is set.
  due_.reset();
  if (!running()) return;
  const auto left =
      static_cast<std::uint8_t>(registers_.read(kSioWatchdogDevice, kSioWatchdogCountRegister) - 1);
  registers_.write(kSioWatchdogDevice, kSioWatchdogCountRegister, left);
  if (left == 0) {
    reset_line_();
    return;
  }
  start_ticking();
}

}  // namespace sim
