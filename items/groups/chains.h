// The initializer chain of each item group.
#pragma once

#include "items/core/chain.h"

extern const Chain kLibraryInfoChain;      // group 0x00
extern const Chain kOverclockingChain;     // group 0x03
extern const Chain kFanControlChain;       // group 0x04
extern const Chain kHardwareMonitorChain;  // group 0x06
extern const Chain kTuningPresetChain;     // group 0x09
extern const Chain kPowerChain;            // group 0x0B
extern const Chain kLoadLineChain;         // group 0x0E
extern const Chain kBootChain;             // group 0x10
extern const Chain kWatchdogChain;         // group 0x11
extern const Chain kLedChain;              // group 0x13
