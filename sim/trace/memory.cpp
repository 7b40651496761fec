/*
 * Turns memory records from the access log into trace events whose text gives the address, the
 * length and the part of the board reached. Mappings and unmappings share one formatter, which
 * looks the address up by name; allocations and frees print only address and size. Nothing here
 * keeps state, so an event depends on its record alone.
 */
#include "sim/trace/memory.h"

#include <array>
#include <string>
#include <utility>

#include "sim/board/scenario.h"
#include "sim/chipset/gpio_pads.h"
#include "sim/chipset/pci_window.h"
#include "sim/cpu/graphics_ratio_registers.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/firmware/acpi_table_image.h"

namespace sim {
namespace {

constexpr std::uint64_t kPciDeviceMask = 0x1F;
constexpr std::uint64_t kPciFunctionMask = 0x7;
constexpr std::uint64_t kPciRegisterMask = 0xFFF;

bool within(const PhysicalRange &range, std::uint64_t physical) {
  // The lower bound must be tested first, or the subtraction would wrap for addresses below the
  // base. Comparing the distance with the size, instead of computing an end address, avoids
  // overflow near the top of the address space.
  return physical >= range.base && physical - range.base < range.size;
}

// The firmware's tables and records, by the address they start at.
const std::array<std::pair<std::uint64_t, const char *>, 9> kFirmwareRecords{{
    {kRootPointerAddress, "ACPI root pointer"},
    {kSsdtAddress, "ACPI SSDT"},
    {kRsdtAddress, "ACPI RSDT"},
    {kFadtAddress, "ACPI FADT"},
    {kFacsAddress, "ACPI FACS"},
    {kDsdtAddress, "ACPI DSDT"},
    {kMailboxAddress, "firmware mailbox"},
    {kFlashRecordAddress, "flash-service record"},
    {kVariableRecordAddress, "variable-service record"},
}};

std::string region(std::uint64_t physical) {
  // Records match only on their exact start and are tried first, so a record inside one of the
  // ranges below still gets its own name.
  for (const auto &[address, name] : kFirmwareRecords) {
    if (physical == address) return name;
  }
  if (within(kPciConfigWindow, physical)) {
    const std::uint64_t offset = physical - kPciConfigWindow.base;
    // Shifts bind tighter than the mask, so each field is moved down and then cut. With the
    // standard ECAM shifts of 20, 15 and 12, offset 0xFA0A4 is bus 0, device 31, function 2,
    // register 0xA4.
    return "PCI " + std::to_string(offset >> kPciBusShift) + ":" +
           std::to_string(offset >> kPciDeviceShift & kPciDeviceMask) + "." +
           std::to_string(offset >> kPciFunctionShift & kPciFunctionMask) + " register " +
           hex(offset & kPciRegisterMask, 3);
  }
  if (within(kSidebandWindow, physical)) {
    const std::uint64_t offset = physical - kSidebandWindow.base;
    return "GPIO sideband port " + hex(offset >> kSidebandPortShift) + " offset " +
           hex(offset & kSidebandOffsetMask, 4);
  }
  if (within(kGraphicsRegisterPage, physical)) return "graphics ratio registers";
  if (within({kFlashBase, kFlashSize}, physical)) return "flash offset " + hex(physical - kFlashBase, 6);
  if (within({kBiosAreaBase, kBiosAreaLength}, physical)) return "BIOS area";
  if (within(kLowMemory, physical)) return "low memory";
  if (within(kAllocationPool, physical)) return "allocation pool";
  return "unbacked";
}

std::string range_text(std::uint64_t physical, std::uint32_t length) {
  return hex(physical, 8) + " length " + hex(length) + " (" + region(physical) + ")";
}

}  // namespace

TraceEvent describe_map(const MemoryMap &access) {
  return {"map", range_text(access.physical, access.length) + (access.mapped ? "" : ": failed")};
}

TraceEvent describe_unmap(const MemoryUnmap &access) {
  return {"unmap", range_text(access.physical, access.length)};
}

TraceEvent describe_allocate(const MemoryAllocate &access) {
  // A physical address of zero marks an allocation that was refused, so no address is printed.
  if (access.physical == 0) return {"alloc", "size " + hex(access.size) + ": refused"};
  return {"alloc", "size " + hex(access.size) + " at " + hex(access.physical, 8)};
}

TraceEvent describe_free(const MemoryFree &access) {
  return {"free", hex(access.physical, 8) + " size " + hex(access.size)};
}

}  // namespace sim
