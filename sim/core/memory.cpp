#include "sim/core/memory.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "sim/base/hex.h"

namespace sim {
namespace {

// The highest physical address the driver's allocations can return: 4 GB
// less one on a 32-bit host, anywhere on a 64-bit one.
constexpr std::uint64_t kHighestAllocatable = std::numeric_limits<XELT_PHYS>::max();

std::uintptr_t handle_id(XELT_HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

std::ostream &operator<<(std::ostream &out, const MappingInfo &mapping) {
  return out << "mapping " << mapping.handle << ": " << Hex{mapping.length} << " bytes at "
             << Hex{mapping.physical};
}

std::ostream &operator<<(std::ostream &out, const AllocationInfo &allocation) {
  return out << "allocation " << allocation.handle << ": " << Hex{allocation.size} << " bytes at "
             << Hex{allocation.physical};
}

void Memory::add_region(std::uint64_t base, Region region) {
  if (region.size == 0 || base + region.size < base) throw std::invalid_argument("empty or wrapping region");
  auto next = regions_.lower_bound(base);
  if (next != regions_.end() && next->first < base + region.size) {
    throw std::invalid_argument("region overlaps another");
  }
  if (next != regions_.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second.size > base)
      throw std::invalid_argument("region overlaps another");
  }
  regions_.emplace(base, std::move(region));
}

void Memory::add_ram(std::uint64_t base, std::uint64_t size) {
  BoardLock lock(mutex_);
  if (size > std::numeric_limits<std::size_t>::max()) throw std::invalid_argument("RAM region too large");
  if (size == 0) throw std::invalid_argument("empty or wrapping region");
  add_region(base, Region{size, RamBlock::zero_filled(static_cast<std::size_t>(size)), nullptr});
}

Memory::~Memory() {
  for (auto &[base, region] : regions_) {
    if (region.ram && !region.device_memory) RamBlock::put_aside(std::move(region.ram));
  }
}

void Memory::add_device_ram(std::uint64_t base, std::unique_ptr<RamBlock> block,
                            std::function<void()> before_access) {
  BoardLock lock(mutex_);
  const std::uint64_t size = block->size();
  add_region(base, Region{size, std::move(block), nullptr, true, std::move(before_access)});
}

std::unique_ptr<RamBlock> Memory::remove_device_ram(std::uint64_t base) {
  BoardLock lock(mutex_);
  auto region = regions_.find(base);
  if (region == regions_.end() || !region->second.device_memory) {
    throw std::invalid_argument("no device memory at that address");
  }
  std::unique_ptr<RamBlock> block = std::move(region->second.ram);
  regions_.erase(region);
  return block;
}

void Memory::add_mmio(std::uint64_t base, std::uint64_t size, std::shared_ptr<MmioDevice> device) {
  BoardLock lock(mutex_);
  if (!device) throw std::invalid_argument("no MMIO device");
  add_region(base, Region{size, nullptr, std::move(device)});
}

void Memory::add_allocation_pool(std::uint64_t base, std::uint64_t size) {
  BoardLock lock(mutex_);
  if (pool_) throw std::invalid_argument("the board has an allocation pool");
  if (base % PageAllocator::kPageSize != 0 || size == 0 || base + size - 1 > kHighestAllocatable) {
    throw std::invalid_argument("the allocation pool lies page-aligned at addresses the driver returns");
  }
  add_ram(base, size);
  pool_.emplace(base, size);
}

std::pair<Memory::Region *, std::uint64_t> Memory::find(std::uint64_t physical, std::uint64_t length) {
  auto region = regions_.upper_bound(physical);
  if (region == regions_.begin()) return {nullptr, 0};
  --region;
  std::uint64_t offset = physical - region->first;
  if (offset >= region->second.size || length > region->second.size - offset) return {nullptr, 0};
  if (region->second.before_access) region->second.before_access();
  return {&region->second, offset};
}

std::span<std::uint8_t> Memory::ram_bytes(std::uint64_t physical, std::uint64_t length) {
  BoardLock lock(mutex_);
  auto [region, offset] = find(physical, length);
  if (!region || !region->ram) throw std::out_of_range("not a range of one RAM region");
  return {region->ram->data() + offset, static_cast<std::size_t>(length)};
}

XELT_HANDLE Memory::next_handle() { return reinterpret_cast<XELT_HANDLE>(++handles_issued_); }

void *Memory::map(std::uint64_t physical, std::uint32_t length, XELT_HANDLE *handle) {
  BoardLock lock(mutex_);
  if (faults_.mapping_fails(physical) || length == 0) return nullptr;
  auto [region, offset] = find(physical, length);
  if (!region) return nullptr;
  Mapping mapping{{next_handle(), physical, length}, nullptr, region->mmio.get(), offset, nullptr, {}, {}};
  void *pointer = place_mapping(mapping, *region, offset);
  *handle = mapping.info.handle;
  mappings_.emplace(handle_id(mapping.info.handle), std::move(mapping));
  return pointer;
}

void *Memory::place_mapping(Mapping &mapping, const Region &region, std::uint64_t offset) {
  const std::uint32_t length = mapping.info.length;
  if (region.ram && guarded_) {
    mapping.guarded =
        region.ram->guarded_view(static_cast<std::size_t>(offset), length, !region.device_memory);
    mapping.pointer = mapping.guarded->data();
  } else if (region.ram) {
    mapping.pointer = region.ram->data() + offset;
  } else {
    std::span<std::uint8_t> bytes;
    if (guarded_) {
      mapping.guarded = GuardedPages::anonymous(length);
      bytes = {mapping.guarded->data(), length};
    } else {
      mapping.shadow.resize(length);
      bytes = mapping.shadow;
    }
    region.mmio->read(offset, bytes);
    mapping.as_mapped.assign(bytes.begin(), bytes.end());
    mapping.pointer = bytes.data();
  }
  return mapping.pointer;
}

void Memory::write_back(const Mapping &mapping) {
  const std::span<const std::uint8_t> now(static_cast<const std::uint8_t *>(mapping.pointer),
                                          mapping.info.length);
  // A mapping is mostly a page read whole and a few bytes written: equal
  // strides are passed over whole.
  constexpr std::size_t kStride = 64;
  std::size_t at = 0;
  while (at < now.size()) {
    if (at % kStride == 0 && now.size() - at >= kStride &&
        std::memcmp(now.data() + at, mapping.as_mapped.data() + at, kStride) == 0) {
      at += kStride;
      continue;
    }
    if (now[at] == mapping.as_mapped[at]) {
      ++at;
      continue;
    }
    std::size_t run_end = at;
    while (run_end < now.size() && now[run_end] != mapping.as_mapped[run_end]) ++run_end;
    mapping.mmio->write(mapping.mmio_offset + at, now.subspan(at, run_end - at));
    at = run_end;
  }
}

void Memory::show_in_mapping(XELT_HANDLE handle, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  BoardLock lock(mutex_);
  const auto found = mappings_.find(handle_id(handle));
  if (found == mappings_.end() || offset >= found->second.info.length) return;
  Mapping &mapping = found->second;
  const std::size_t length = std::min<std::size_t>(bytes.size(), mapping.info.length - offset);
  std::memcpy(static_cast<std::uint8_t *>(mapping.pointer) + offset, bytes.data(), length);
  if (mapping.mmio) std::memcpy(mapping.as_mapped.data() + offset, bytes.data(), length);
}

std::optional<MappingInfo> Memory::unmap(XELT_HANDLE handle, const void *pointer) {
  BoardLock lock(mutex_);
  auto mapping = mappings_.find(handle_id(handle));
  if (mapping == mappings_.end() || mapping->second.pointer != pointer) return std::nullopt;
  if (mapping->second.mmio) write_back(mapping->second);
  MappingInfo released = mapping->second.info;
  if (mapping->second.guarded && mapping->second.mmio) {
    GuardedPages::put_aside(std::move(mapping->second.guarded));
  } else if (auto [region, offset] = find(released.physical, released.length);
             mapping->second.guarded && region && region->ram && !region->device_memory) {
    region->ram->release_view(static_cast<std::size_t>(offset), released.length,
                              std::move(mapping->second.guarded));
  }
  mappings_.erase(mapping);
  return released;
}

std::uint64_t Memory::allocate(std::uint32_t size, XELT_HANDLE *handle) {
  BoardLock lock(mutex_);
  if (faults_.allocation_fails() || !pool_) return 0;
  std::optional<std::uint64_t> physical = pool_->allocate(size);
  if (!physical) return 0;
  std::span<std::uint8_t> bytes = ram_bytes(*physical, size);
  std::memset(bytes.data(), 0, bytes.size());
  AllocationInfo allocation{next_handle(), *physical, size};
  allocations_.emplace(handle_id(allocation.handle), allocation);
  *handle = allocation.handle;
  return *physical;
}

std::optional<AllocationInfo> Memory::free(XELT_HANDLE handle) {
  BoardLock lock(mutex_);
  auto allocation = allocations_.find(handle_id(handle));
  if (allocation == allocations_.end()) return std::nullopt;
  AllocationInfo released = allocation->second;
  pool_->release(released.physical);
  allocations_.erase(allocation);
  return released;
}

std::vector<MappingInfo> Memory::open_mappings() const {
  BoardLock lock(mutex_);
  std::vector<MappingInfo> open;
  for (const auto &[id, mapping] : mappings_) open.push_back(mapping.info);
  return open;
}

std::vector<AllocationInfo> Memory::open_allocations() const {
  BoardLock lock(mutex_);
  std::vector<AllocationInfo> open;
  for (const auto &[id, allocation] : allocations_) open.push_back(allocation);
  return open;
}

}  // namespace sim
