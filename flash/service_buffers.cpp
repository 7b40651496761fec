#include "flash/service_buffers.h"

namespace flash {

bool open_service_buffers(const char (&name)[5], std::uint32_t record_length, const std::uint32_t *offsets,
                          const std::uint32_t *sizes, int count, ServiceRecord &record,
                          SharedBuffer *buffers) {
  const AcpiLookup found = find_name_object(name, record_length, record.lookup);
  record.named = found == kAcpiFound;
  if (found == kAcpiRefused) return false;
  for (int i = 0; i < count; ++i) {
    const bool opened = record.named
                            ? open_buffer(record_word(record.lookup.record, offsets[i]), sizes[i], buffers[i])
                            : allocate_buffer(sizes[i], buffers[i]);
    if (!opened) return false;
  }
  return true;
}

void close_service_buffers(ServiceRecord &record, SharedBuffer *buffers, int count) {
  // Walks all count entries even after a partial open, so entries that were never reached must be
  // zeroed beforehand.
  for (int i = 0; i < count; ++i) close_buffer(buffers[i]);
  if (record.named) release_name_object(record.lookup);
  record.named = false;
}

}  // namespace flash
