// memcmp's bulk loop in 32-byte AVX2 registers, on processors that have
// them: half the loads of the 16-byte loop for the same bytes.
#pragma once

#include <cstddef>

namespace windows_runtime {

// Whether the processor and the system support AVX2; asked once.
bool wide_compare_available();

// From offset at, the offset of the first step of 128 bytes in which a and
// b disagree, or of the first that does not fit before count; at itself
// when the bytes up to a's next 32-byte boundary disagree or there is too
// little to compare. The steps lie on a's 32-byte boundaries, so that no
// load of a splits a cache line.
std::size_t wide_agreeing_steps(const unsigned char *a, const unsigned char *b, std::size_t at,
                                std::size_t count);

}  // namespace windows_runtime
