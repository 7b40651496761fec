// The board's processor as CPUID describes it.
#pragma once

#include "sim/cpu/cpuid.h"
#include "sim/cpu/processor_description.h"

namespace sim {

// Fills the table with the board's processor: a hybrid Intel desktop part
// with the description's two-thread performance cores and its efficient
// cores, turbo available unless the description disables it, answering as
// its first (performance) core.
void load_hybrid_desktop_processor(CpuidTable &table, const ProcessorDescription &processor);

}  // namespace sim
