// The board's processor as CPUID describes it.
#pragma once

#include "sim/cpu/cpuid.h"

namespace sim {

// Fills the table with the board's processor: a hybrid Intel desktop part
// with eight two-thread performance cores and sixteen efficient cores,
// turbo available, answering as its first (performance) core.
void load_hybrid_desktop_processor(CpuidTable &table);

}  // namespace sim
