/*
 * Fixes the order of the chains; fewer entries than kChainCount would leave null pointers at the
 * end.
 */
#include "items/core/catalogue.h"
#include "items/groups/chains.h"

const Chain *const kChainOrder[kChainCount] = {
    &kLibraryInfoChain,  &kOverclockingChain, &kFanControlChain, &kEmptyChain, &kHardwareMonitorChain,
    &kTuningPresetChain, &kPowerChain,        &kLoadLineChain,   &kBootChain,  &kWatchdogChain,
    &kLedChain,          &kEmptyChain,
};
