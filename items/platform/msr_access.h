// Model-specific registers as 64-bit values over the driver's two 32-bit
// words; the registers themselves are in items/platform/processor_msrs.h.
#pragma once

#include <cstdint>

std::uint64_t ReadMsr(std::uint32_t index);
void WriteMsr(std::uint32_t index, std::uint64_t value);
