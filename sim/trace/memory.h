// The trace of physical memory: mappings and allocations with the region
// of the board they reach (a PCI function's configuration space, the GPIO
// sideband window, the flash, an ACPI table, the firmware's records).
#pragma once

#include "sim/core/access_log.h"
#include "sim/trace/event.h"

namespace sim {

TraceEvent describe_map(const MemoryMap &access);
TraceEvent describe_unmap(const MemoryUnmap &access);
TraceEvent describe_allocate(const MemoryAllocate &access);
TraceEvent describe_free(const MemoryFree &access);

}  // namespace sim
