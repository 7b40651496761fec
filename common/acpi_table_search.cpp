#include "common/acpi_table_search.h"

#include <cstring>

#include "common/physical_view.h"
#include "contract/os_services.h"

namespace {

// The root pointer lies somewhere in the BIOS area, on any byte.
constexpr XELT_PHYS kBiosAreaBase = 0xE0000;
constexpr std::uint32_t kBiosAreaLength = 0x20000;
constexpr char kRootPointerSignature[] = "RSD PTR";
constexpr std::uint32_t kRootPointerSignatureLength = sizeof kRootPointerSignature - 1;
constexpr std::uint32_t kRootPointerRsdtOffset = 16;

// The root table is mapped with room for its header and 256 entries.
constexpr std::uint32_t kRsdtMappingLength = 0x424;
constexpr std::uint32_t kRsdtEntriesOffset = kTableHeaderSize;
constexpr std::uint32_t kRsdtEntrySize = 4;
constexpr std::uint32_t kRsdtMaximumEntries = (kRsdtMappingLength - kRsdtEntriesOffset) / kRsdtEntrySize;

// A fixed description table is recognised by its DSDT field as well as by
// its signature, so the header and that field are mapped.
constexpr std::uint32_t kFadtProbeLength = kFadtDsdtOffset + 4;

constexpr std::uint32_t kFirmwareTableProviderAcpi = 0x41435049;  // 'ACPI'
constexpr char kKernelModuleName[] = "kernel32.dll";
constexpr char kFirmwareTableServiceName[] = "GetSystemFirmwareTable";

std::uint32_t g_rsdtAddress;

AcpiLookup FindRsdtAddress(std::uint32_t &address) {
  if (g_rsdtAddress == 0) {
    PhysicalView area(kBiosAreaBase, kBiosAreaLength);
    if (!area.mapped()) {
      return kAcpiRefused;
    }
    for (std::uint32_t offset = 0; offset <= kBiosAreaLength - kRootPointerSignatureLength; ++offset) {
      const bool signed_here =
          std::memcmp(area.bytes() + offset, kRootPointerSignature, kRootPointerSignatureLength) == 0;
      if (signed_here && area.holds(offset + kRootPointerRsdtOffset, 4)) {
        g_rsdtAddress = area.dword(offset + kRootPointerRsdtOffset);
        break;
      }
    }
  }
  address = g_rsdtAddress;
  return address != 0 ? kAcpiFound : kAcpiAbsent;
}

std::uint32_t RsdtEntryCount(const PhysicalView &rsdt) {
  const std::uint32_t length = rsdt.dword(kTableLengthOffset);
  if (length < kRsdtEntriesOffset) {
    return 0;
  }
  const std::uint32_t count = (length - kRsdtEntriesOffset) / kRsdtEntrySize;
  return count < kRsdtMaximumEntries ? count : kRsdtMaximumEntries;
}

std::uint32_t RsdtEntry(const PhysicalView &rsdt, std::uint32_t index) {
  return rsdt.dword(kRsdtEntriesOffset + index * kRsdtEntrySize);
}

// First pass: the entry whose table carries the signature. An entry that
// cannot be mapped ends the pass.
AcpiLookup FindBySignature(const PhysicalView &rsdt, std::uint32_t signature, XELT_PHYS &found) {
  for (std::uint32_t index = 0; index < RsdtEntryCount(rsdt); ++index) {
    const std::uint32_t entry = RsdtEntry(rsdt, index);
    PhysicalView header(entry, kTableHeaderSize);
    if (!header.mapped()) {
      return kAcpiRefused;
    }
    if (header.dword(0) == signature) {
      found = entry;
      return kAcpiFound;
    }
  }
  return kAcpiAbsent;
}

// Second pass for the fixed description table: the entry whose DSDT field
// points at a table signed "DSDT", whatever its own signature. A DSDT field
// that cannot be mapped only says that the entry is not the one.
AcpiLookup FindFadtByItsDsdt(const PhysicalView &rsdt, XELT_PHYS &found) {
  for (std::uint32_t index = 0; index < RsdtEntryCount(rsdt); ++index) {
    const std::uint32_t entry = RsdtEntry(rsdt, index);
    PhysicalView table(entry, kFadtProbeLength);
    if (!table.mapped()) {
      return kAcpiRefused;
    }
    PhysicalView dsdt(table.dword(kFadtDsdtOffset), kTableHeaderSize);
    if (dsdt.mapped() && dsdt.dword(0) == kDsdtSignature) {
      found = entry;
      return kAcpiFound;
    }
  }
  return kAcpiAbsent;
}

// The table's physical address in found, when there is one.
AcpiLookup LocateAcpiTable(std::uint32_t signature, XELT_PHYS &found) {
  std::uint32_t rsdtAddress = 0;
  const AcpiLookup root = FindRsdtAddress(rsdtAddress);
  if (root != kAcpiFound) {
    return root;
  }
  PhysicalView rsdt(rsdtAddress, kRsdtMappingLength);
  if (!rsdt.mapped()) {
    return kAcpiRefused;
  }
  const AcpiLookup bySignature = FindBySignature(rsdt, signature, found);
  if (bySignature == kAcpiFound || signature != kFadtSignature) {
    return bySignature;
  }
  const AcpiLookup byDsdt = FindFadtByItsDsdt(rsdt, found);
  return byDsdt == kAcpiAbsent ? bySignature : byDsdt;
}

}  // namespace

XELT_PHYS FindAcpiTable(std::uint32_t signature) {
  XELT_PHYS found = 0;
  LocateAcpiTable(signature, found);
  return found;
}

int GetAcpiTable(std::uint32_t signature, void *buffer, std::uint32_t size) {
  return FetchAcpiTable(signature, buffer, size) == kAcpiFound ? 1 : 0;
}

AcpiLookup FetchAcpiTable(std::uint32_t signature, void *buffer, std::uint32_t size) {
  void *kernel = LoadLibraryA(kKernelModuleName);
  if (kernel == nullptr) {
    return kAcpiAbsent;
  }
  const auto service =
      reinterpret_cast<GET_SYSTEM_FIRMWARE_TABLE_FN>(GetProcAddress(kernel, kFirmwareTableServiceName));
  if (service != nullptr) {
    const std::uint32_t delivered = service(kFirmwareTableProviderAcpi, signature, buffer, size);
    return delivered != 0 && delivered <= size ? kAcpiFound : kAcpiAbsent;
  }
  XELT_PHYS address = 0;
  const AcpiLookup located = LocateAcpiTable(signature, address);
  if (located != kAcpiFound) {
    return located;
  }
  PhysicalView table(address, size);
  if (!table.mapped()) {
    return kAcpiRefused;
  }
  if (!table.holds(kTableLengthOffset, 4)) {
    return kAcpiAbsent;
  }
  const std::uint32_t length = table.dword(kTableLengthOffset);
  std::memcpy(buffer, table.bytes(), length < size ? length : size);
  return kAcpiFound;
}
