// Physical memory: RAM regions backed by host memory, memory-mapped devices,
// the driver's mappings and the pool that physical allocations come from.
//
// A RAM mapping is a pointer straight into the region's host memory at the
// exact (possibly unaligned) address, so every write is seen at once.
//
// A library reads a mapping through a plain pointer, which a device cannot
// watch. So an MMIO mapping is a shadow buffer: filled from the device when
// the range is mapped, and, when it is unmapped, every run of bytes that
// changed meanwhile is written back to the device in address order. Bytes
// written with their old value are not written back, and the device's own
// changes after the mapping was made are not seen through it.
//
// In guarded mode (a POSIX host only) every mapping lies between
// inaccessible pages (guarded_pages.h): a RAM mapping is a view of the
// region's memory at an address of its own, still seeing every write at
// once, and an MMIO shadow ends where an inaccessible page begins. So a
// library that reads past the length it mapped faults, also inside one RAM
// region. A write through a mapping of a device's own memory (the flash
// chip) is lost there, as the chip takes writes only through its commands.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "contract/driver.h"
#include "sim/base/board_mutex.h"
#include "sim/base/guarded_pages.h"
#include "sim/base/page_allocator.h"
#include "sim/base/ram_block.h"
#include "sim/core/faults.h"

namespace sim {

// A range of physical addresses: a RAM region, a device's window.
struct PhysicalRange {
  std::uint64_t base = 0;
  std::uint64_t size = 0;
};

// A device in the physical address space. Offsets count from the start of
// the device's range.
class MmioDevice {
 public:
  virtual ~MmioDevice() = default;
  virtual void read(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
  virtual void write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

struct MappingInfo {
  XELT_HANDLE handle = nullptr;
  std::uint64_t physical = 0;
  std::uint32_t length = 0;
  bool operator==(const MappingInfo &) const = default;
};

struct AllocationInfo {
  XELT_HANDLE handle = nullptr;
  std::uint64_t physical = 0;
  std::uint32_t size = 0;
  bool operator==(const AllocationInfo &) const = default;
};

std::ostream &operator<<(std::ostream &out, const MappingInfo &mapping);
std::ostream &operator<<(std::ostream &out, const AllocationInfo &allocation);

class Memory {
 public:
  Memory(BoardMutex &mutex, FaultKnobs &faults, bool guarded = false)
      : mutex_(mutex), faults_(faults), guarded_(guarded) {}
  // The RAM regions' blocks go to the next board (RamBlock::zero_filled).
  ~Memory();
  Memory(const Memory &) = delete;
  Memory &operator=(const Memory &) = delete;

  // Adding a region that overlaps another, or an empty one, throws
  // std::invalid_argument.
  void add_ram(std::uint64_t base, std::uint64_t size);
  // A RAM region whose host memory a device brings and takes back when it
  // goes (the flash chip keeps its memory from one board to the next).
  // before_access runs, under the memory's lock, each time the region's
  // bytes are about to be handed out, so that the device can fill them on
  // first use.
  void add_device_ram(std::uint64_t base, std::unique_ptr<RamBlock> block,
                      std::function<void()> before_access);
  // The region's host memory, handed back; the region is gone.
  std::unique_ptr<RamBlock> remove_device_ram(std::uint64_t base);
  void add_mmio(std::uint64_t base, std::uint64_t size, std::shared_ptr<MmioDevice> device);
  // A RAM region below 4 GB whose pages AllocatePhysMemory hands out; the
  // board has at most one.
  void add_allocation_pool(std::uint64_t base, std::uint64_t size);

  // The host bytes of RAM at a physical range, for devices and tests; a
  // range that is not wholly in one RAM region throws std::out_of_range.
  std::span<std::uint8_t> ram_bytes(std::uint64_t physical, std::uint64_t length);

  // The driver's mapping: a pointer for `length` bytes at `physical` and its
  // handle in *handle (never null), or null when the range is empty or not
  // wholly in one region, or a fault knob says so.
  void *map(std::uint64_t physical, std::uint32_t length, XELT_HANDLE *handle);
  // The bytes put into an open mapping at an offset, as if the range had
  // held them when it was mapped: an MMIO device takes them as no write of
  // the library's. What lies past the mapping's end is left out; a handle
  // that names no mapping changes nothing.
  void show_in_mapping(XELT_HANDLE handle, std::uint32_t offset, std::span<const std::uint8_t> bytes);
  // The mapping released, or none when the handle and pointer do not name
  // an open mapping (then nothing changes).
  std::optional<MappingInfo> unmap(XELT_HANDLE handle, const void *pointer);

  // A physical address of `size` contiguous, zero-filled bytes from the
  // pool, or 0 when the pool has no room or a fault knob says so.
  std::uint64_t allocate(std::uint32_t size, XELT_HANDLE *handle);
  // The allocation released, or none for a handle that names none.
  std::optional<AllocationInfo> free(XELT_HANDLE handle);

  // What is still open, in the order it was opened.
  std::vector<MappingInfo> open_mappings() const;
  std::vector<AllocationInfo> open_allocations() const;

 private:
  struct Region {
    std::uint64_t size;
    std::unique_ptr<RamBlock> ram;
    std::shared_ptr<MmioDevice> mmio;
    bool device_memory = false;
    std::function<void()> before_access{};
  };
  struct Mapping {
    MappingInfo info;
    void *pointer;
    MmioDevice *mmio;
    std::uint64_t mmio_offset;
    std::unique_ptr<GuardedPages> guarded;  // guarded mode
    std::vector<std::uint8_t> shadow;       // an MMIO mapping's bytes otherwise
    std::vector<std::uint8_t> as_mapped;
  };

  void add_region(std::uint64_t base, Region region);
  // The region holding the whole range and the range's offset in it.
  std::pair<Region *, std::uint64_t> find(std::uint64_t physical, std::uint64_t length);
  XELT_HANDLE next_handle();
  static void write_back(const Mapping &mapping);
  void *place_mapping(Mapping &mapping, const Region &region, std::uint64_t offset);

  BoardMutex &mutex_;
  FaultKnobs &faults_;
  bool guarded_;
  std::map<std::uint64_t, Region> regions_;  // by base address
  std::optional<PageAllocator> pool_;
  std::uintptr_t handles_issued_ = 0;
  std::map<std::uintptr_t, Mapping> mappings_;
  std::map<std::uintptr_t, AllocationInfo> allocations_;
};

}  // namespace sim
