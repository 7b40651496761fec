// Physical memory through the driver: mappings and allocations, and the
// shared buffers built from them that the firmware's services read.
#pragma once

#include <cstdint>

#include "contract/driver.h"

namespace flash {

struct Mapping {
  XELT_HANDLE handle;
  unsigned char *bytes;
};

// Maps length bytes at physical; false (and nothing mapped) on failure.
bool map_physical(XELT_PHYS physical, std::uint32_t length, Mapping &mapping);
// Releases a mapping that map_physical made; nothing for an empty one.
void unmap_physical(Mapping &mapping);

// A buffer the library shares with the firmware: named by the firmware
// (only mapped) or allocated by the library (mapped and freed).
struct SharedBuffer {
  XELT_PHYS physical;
  XELT_HANDLE allocation;  // null for a buffer the firmware named
  Mapping mapping;
};

// Maps the firmware's buffer at physical (0: none), or allocates and maps
// one of the library's own, below 4 GB; false, with nothing held, on failure.
bool open_buffer(XELT_PHYS physical, std::uint32_t size, SharedBuffer &buffer);
bool allocate_buffer(std::uint32_t size, SharedBuffer &buffer);
// Unmaps the buffer, and frees it when the library allocated it.
void close_buffer(SharedBuffer &buffer);

// The 32-bit physical address the flash and variable services take.
inline std::uint32_t low_address(XELT_PHYS physical) { return static_cast<std::uint32_t>(physical); }

}  // namespace flash
