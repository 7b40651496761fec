#include "sim/devices/super_io/super_io_watchdog.h"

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

void SioWatchdog::start_ticking() {
  if (ticking_) return;
  ticking_ = true;
  clock_.after(kSioWatchdogTickMs, [this] { tick(); });
}

void SioWatchdog::tick() {
  ticking_ = false;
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
