// The millisecond busy delay, for waits that must not give up the processor.
#pragma once

#include <cstdint>

// Spins on the tick count, without sleeping, until more than the given time has passed.
void DelayMilliseconds(std::uint32_t milliseconds);
