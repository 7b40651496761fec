// The operating system's firmware-table service (GetSystemFirmwareTable).
// The board may run without it, as an older system does; with it, the
// tables come from a provider that the board's firmware plugs in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/base/board_mutex.h"

namespace sim {

class FirmwareTableProvider {
 public:
  virtual ~FirmwareTableProvider() = default;
  // The bytes of the table, or none when the firmware has no such table.
  virtual std::vector<std::uint8_t> table(std::uint32_t provider, std::uint32_t table_id) = 0;
};

class FirmwareTableService {
 public:
  FirmwareTableService(BoardMutex &mutex, bool service) : mutex_(mutex), service_(service) {}

  void set_service(bool available);
  bool has_service() const;
  void set_provider(std::shared_ptr<FirmwareTableProvider> provider);

  // The service call: the table's size in bytes, or 0 when there is no such
  // table. The bytes are copied only when `size` holds them all.
  std::uint32_t fetch(std::uint32_t provider, std::uint32_t table_id, void *buffer, std::uint32_t size);

 private:
  BoardMutex &mutex_;
  bool service_;
  std::shared_ptr<FirmwareTableProvider> provider_;
};

}  // namespace sim
