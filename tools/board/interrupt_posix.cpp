/*
 * Blocks SIGINT for the constructing thread and the threads it starts later, then takes the
 * pending signal by waiting for it, so no handler runs.
 */
#include <signal.h>

#include <ctime>
#include <system_error>

#include "tools/board/interrupt.h"

namespace tool {

namespace {

// timespec wants less than a second in its nanoseconds, so whole seconds are split off first: 1500
// ms becomes {1, 500000000}.
timespec timespec_of(std::chrono::milliseconds interval) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(interval);
  auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(interval - seconds);
  return {static_cast<std::time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

}  // namespace

struct HeldInterrupt::Held {
  sigset_t interrupt;
  sigset_t previous_mask;
};

HeldInterrupt::HeldInterrupt() : held_(std::make_unique<Held>()) {
  sigemptyset(&held_->interrupt);
  sigaddset(&held_->interrupt, SIGINT);
  if (int error = pthread_sigmask(SIG_BLOCK, &held_->interrupt, &held_->previous_mask); error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot hold SIGINT back");
  }
}

// A SIGINT still pending here is delivered as soon as the old mask lets it through.
HeldInterrupt::~HeldInterrupt() { pthread_sigmask(SIG_SETMASK, &held_->previous_mask, nullptr); }

bool HeldInterrupt::arrived_within(std::chrono::milliseconds interval) {
  timespec timeout = timespec_of(interval);
  return sigtimedwait(&held_->interrupt, nullptr, &timeout) == SIGINT;
}

}  // namespace tool
