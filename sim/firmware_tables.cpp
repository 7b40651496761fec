/*
 * Guards a service flag and a replaceable table provider with the board lock; a fetch asks the
 * current provider for the table's bytes and reports their size, whether or not they were copied.
 */
#include "sim/firmware_tables.h"

#include <cstring>

namespace sim {

void FirmwareTables::set_service(bool available) {
  BoardLock lock(mutex_);
  service_ = available;
}

bool FirmwareTables::has_service() const {
  BoardLock lock(mutex_);
  return service_;
}

void FirmwareTables::set_provider(std::shared_ptr<FirmwareTableProvider> provider) {
  BoardLock lock(mutex_);
  provider_ = std::move(provider);
}

std::uint32_t FirmwareTables::fetch(std::uint32_t provider, std::uint32_t table_id, void *buffer,
                                    std::uint32_t size) {
  BoardLock lock(mutex_);
  if (!provider_) return 0;
  std::vector<std::uint8_t> table = provider_->table(provider, table_id);
  auto table_size = static_cast<std::uint32_t>(table.size());
  // A 36-byte table and a size of 20 copy nothing and return 36.
  if (buffer && table_size != 0 && table_size <= size) std::memcpy(buffer, table.data(), table.size());
  return table_size;
}

}  // namespace sim
