// The buffers a firmware service shares with the library: the ones its DSDT
// record names, or, on a board without the record, buffers the library
// allocates itself.
#pragma once

#include <cstdint>

#include "flash/name_object.h"
#include "flash/physical_memory.h"

namespace flash {

struct ServiceRecord {
  bool named;  // the buffers are the ones the firmware's record names
  NameLookup lookup;
};

// Opens count buffers: buffer i at the record's word at offsets[i], or
// allocated; sizes[i] bytes each. False when the record's lookup was cut
// short by the driver or on the first buffer that fails; the caller then
// closes what was opened.
bool open_service_buffers(const char (&name)[5], std::uint32_t record_length, const std::uint32_t *offsets,
                          const std::uint32_t *sizes, int count, ServiceRecord &record,
                          SharedBuffer *buffers);
// Closes every buffer and releases the record, if one was found.
void close_service_buffers(ServiceRecord &record, SharedBuffer *buffers, int count);

}  // namespace flash
