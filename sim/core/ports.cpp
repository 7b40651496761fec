#include "sim/core/ports.h"

#include <iterator>
#include <stdexcept>

namespace sim {

void PortDevice::write_with_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                      const SmiRegisters &) {
  write(port, value, size);
}

std::uint32_t port_width_mask(std::uint8_t size) { return size >= 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1; }

void PortSpace::attach(std::uint16_t first, std::uint16_t last, std::shared_ptr<PortDevice> device) {
  BoardLock lock(mutex_);
  if (last < first || !device) throw std::invalid_argument("empty port range or no device");
  auto next = claims_.lower_bound(first);
  if (next != claims_.end() && next->first <= last) throw std::invalid_argument("port range already claimed");
  if (next != claims_.begin() && std::prev(next)->second.last >= first) {
    throw std::invalid_argument("port range already claimed");
  }
  claims_.emplace(first, Claim{last, std::move(device)});
}

PortDevice *PortSpace::device_at(std::uint16_t port) const {
  auto claim = claims_.upper_bound(port);
  if (claim == claims_.begin()) return nullptr;
  --claim;
  return port <= claim->second.last ? claim->second.device.get() : nullptr;
}

std::uint32_t PortSpace::read(std::uint16_t port, std::uint8_t size) {
  BoardLock lock(mutex_);
  PortDevice *device = device_at(port);
  return (device ? device->read(port, size) : 0xFFFFFFFFu) & port_width_mask(size);
}

void PortSpace::write(std::uint16_t port, std::uint32_t value, std::uint8_t size) {
  BoardLock lock(mutex_);
  if (PortDevice *device = device_at(port)) device->write(port, value & port_width_mask(size), size);
}

void PortSpace::write_with_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                     const SmiRegisters &registers) {
  BoardLock lock(mutex_);
  if (PortDevice *device = device_at(port)) {
    device->write_with_registers(port, value & port_width_mask(size), size, registers);
  }
}

}  // namespace sim
