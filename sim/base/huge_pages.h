// Large host buffers of the board (its RAM regions, the reference image)
// are touched whole as soon as they are made. Asking the host for huge
// pages over them turns thousands of page faults into a few.
#pragma once

#include <cstddef>

namespace sim {

// Buffers at least this large are aligned to it, so that huge pages cover them.
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Advises the host to back [bytes, bytes + size) with huge pages where it
// can; a hint only, and none on a host without them.
void advise_huge_pages(void *bytes, std::size_t size);

}  // namespace sim
