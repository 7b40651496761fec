// What a fresh board is built from. The defaults are the board as shipped.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

struct PhysicalRange {
  std::uint64_t base = 0;
  std::uint64_t size = 0;
};

// The first megabyte: conventional memory and the BIOS area, where the
// ACPI root pointer is searched for.
constexpr PhysicalRange kLowMemory{0x00000000, 0x00100000};
// Where AllocatePhysMemory takes its pages from.
constexpr PhysicalRange kAllocationPool{0x20000000, 0x01000000};

// The ACPI tables as shipped, or one of the ways other firmware lays them
// out that a library's table search must cope with.
enum class AcpiVariation {
  kAsShipped,
  kNoRootPointer,         // no "RSD PTR" anywhere in the BIOS area
  kRootPointerAtAreaEnd,  // the root pointer's last byte is the area's last byte
  kUnmappableRsdtEntry,   // an entry before the FADT's points at nothing
  kFadtOtherSignature,    // the FADT is signed "FACQ" and found through its DSDT
  kFadtDsdtUnmappable,    // the FADT's DSDT address points at nothing
  kSeveralMailboxNames,   // a second "RAMB" follows the first, with another address
  kNoMailboxName,         // the DSDT has no "RAMB"
  kMailboxNameAtDsdtEnd,  // the only "RAMB" ends the DSDT; its value lies past the table
};

struct Scenario {
  std::vector<PhysicalRange> ram{kLowMemory};
  // Size 0: the board has no pool and every allocation fails.
  PhysicalRange allocation_pool = kAllocationPool;
  // The board's firmware and the chipset devices it sets up: ACPI tables,
  // SMI handlers, NVRAM, the PM1 block, the global lock owner and CMOS.
  // Without it the board is its core alone.
  bool firmware = true;
  AcpiVariation acpi = AcpiVariation::kAsShipped;
  // Whether the operating system offers GetSystemFirmwareTable.
  bool firmware_table_service = true;
  // The system tick count when the board starts.
  std::uint32_t start_tick = 0;
  // Echo debug lines to stderr.
  bool echo_debug = false;
  // Write the leak report to stderr when the board is replaced or the
  // process ends.
  bool report_leaks = false;
};

}  // namespace sim
