#include "sim/core/firmware_table_service.h"

#include <cstring>

namespace sim {

void FirmwareTableService::set_service(bool available) {
  BoardLock lock(mutex_);
  service_ = available;
}

bool FirmwareTableService::has_service() const {
  BoardLock lock(mutex_);
  return service_;
}

void FirmwareTableService::set_provider(std::shared_ptr<FirmwareTableProvider> provider) {
  BoardLock lock(mutex_);
  provider_ = std::move(provider);
}

std::uint32_t FirmwareTableService::fetch(std::uint32_t provider, std::uint32_t table_id, void *buffer,
                                          std::uint32_t size) {
  BoardLock lock(mutex_);
  if (!provider_) return 0;
  std::vector<std::uint8_t> table = provider_->table(provider, table_id);
  auto table_size = static_cast<std::uint32_t>(table.size());
  if (buffer && table_size != 0 && table_size <= size) std::memcpy(buffer, table.data(), table.size());
  return table_size;
}

}  // namespace sim
