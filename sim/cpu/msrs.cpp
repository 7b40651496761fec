#include "sim/cpu/msrs.h"

#include <stdexcept>

namespace sim {

void MsrFile::set(std::uint32_t index, std::uint64_t value) {
  BoardLock lock(mutex_);
  if (devices_.contains(index)) throw std::logic_error("a device answers for this MSR");
  values_[index] = value;
}

void MsrFile::attach(std::uint32_t index, std::shared_ptr<MsrDevice> device) {
  BoardLock lock(mutex_);
  if (!device) throw std::invalid_argument("no MSR device");
  values_.erase(index);
  devices_[index] = std::move(device);
}

std::optional<std::uint64_t> MsrFile::read(std::uint32_t index) {
  BoardLock lock(mutex_);
  // The device is called with the board lock still held, so one that takes the same lock needs it
  // to be re-entrant.
  if (auto device = devices_.find(index); device != devices_.end()) return device->second->read(index);
  if (auto value = values_.find(index); value != values_.end()) return value->second;
  return std::nullopt;
}

void MsrFile::write(std::uint32_t index, std::uint64_t value) {
  BoardLock lock(mutex_);
  if (auto device = devices_.find(index); device != devices_.end()) {
    device->second->write(index, value);
  } else {
    values_[index] = value;
  }
}

bool MsrFile::has_device(std::uint32_t index) const {
  BoardLock lock(mutex_);
  return devices_.contains(index);
}

std::map<std::uint32_t, std::uint64_t> MsrFile::plain_registers() const {
  BoardLock lock(mutex_);
  return values_;
}

}  // namespace sim
