/*
 * Pairs the driver's acquiring calls with their releases. A SharedBuffer carries its mapping and,
 * when allocated here, the allocation handle; a null handle is how close_buffer knows not to free
 * the memory.
 */
#include "flash/physical_memory.h"

namespace flash {

bool map_physical(XELT_PHYS physical, std::uint32_t length, Mapping &mapping) {
  mapping.handle = nullptr;
  mapping.bytes = static_cast<unsigned char *>(MapPhysToLin(physical, length, &mapping.handle));
  return mapping.bytes != nullptr;
}

void unmap_physical(Mapping &mapping) {
  if (mapping.bytes == nullptr) return;
  UnmapPhysicalMemory(mapping.handle, mapping.bytes);
  mapping.bytes = nullptr;
  mapping.handle = nullptr;
}

bool open_buffer(XELT_PHYS physical, std::uint32_t size, SharedBuffer &buffer) {
  buffer.allocation = nullptr;
  buffer.physical = physical;
  // Address 0 stops before the mapping is written, so the buffer must come in empty, or a later
  // close would act on stale pointers.
  return physical != 0 && map_physical(physical, size, buffer.mapping);
}

namespace {

// The firmware's records and registers carry 32-bit buffer addresses.
constexpr XELT_PHYS kAddressableLimit = XELT_PHYS{1} << 32;

}  // namespace

bool allocate_buffer(std::uint32_t size, SharedBuffer &buffer) {
  buffer.allocation = nullptr;
  buffer.mapping = {};
  buffer.physical = AllocatePhysMemory(size, &buffer.allocation);
  if (buffer.physical == 0) {
    buffer.allocation = nullptr;
    return false;
  }
  // low_address would cut 0x100000000 to 0, so an allocation up there is given back.
  if (buffer.physical >= kAddressableLimit) {
    FreePhysMemory(buffer.allocation);
    buffer = {};
    return false;
  }
  if (!map_physical(buffer.physical, size, buffer.mapping)) {
    FreePhysMemory(buffer.allocation);
    buffer = {};
    return false;
  }
  return true;
}

void close_buffer(SharedBuffer &buffer) {
  // Unmap first, while the memory behind the view is still allocated.
  unmap_physical(buffer.mapping);
  if (buffer.allocation != nullptr) FreePhysMemory(buffer.allocation);
  buffer = {};
}

}  // namespace flash
