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

std::uint32_t FindRsdtAddress() {
  if (g_rsdtAddress != 0) {
    return g_rsdtAddress;
  }
  PhysicalView area(kBiosAreaBase, kBiosAreaLength);
  if (!area.mapped()) {
    return 0;
  }
  for (std::uint32_t offset = 0; offset <= kBiosAreaLength - kRootPointerSignatureLength; ++offset) {
    const bool signed_here =
        std::memcmp(area.bytes() + offset, kRootPointerSignature, kRootPointerSignatureLength) == 0;
    if (signed_here && area.holds(offset + kRootPointerRsdtOffset, 4)) {
      g_rsdtAddress = area.dword(offset + kRootPointerRsdtOffset);
      break;
    }
  }
  return g_rsdtAddress;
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
XELT_PHYS FindBySignature(const PhysicalView &rsdt, std::uint32_t signature) {
  for (std::uint32_t index = 0; index < RsdtEntryCount(rsdt); ++index) {
    const std::uint32_t entry = RsdtEntry(rsdt, index);
    PhysicalView header(entry, kTableHeaderSize);
    if (!header.mapped()) {
      return 0;
    }
    if (header.dword(0) == signature) {
      return entry;
    }
  }
  return 0;
}

// Second pass for the fixed description table: the entry whose DSDT field
// points at a table signed "DSDT", whatever its own signature.
XELT_PHYS FindFadtByItsDsdt(const PhysicalView &rsdt) {
  for (std::uint32_t index = 0; index < RsdtEntryCount(rsdt); ++index) {
    const std::uint32_t entry = RsdtEntry(rsdt, index);
    PhysicalView table(entry, kFadtProbeLength);
    if (!table.mapped()) {
      return 0;
    }
    PhysicalView dsdt(table.dword(kFadtDsdtOffset), kTableHeaderSize);
    if (dsdt.mapped() && dsdt.dword(0) == kDsdtSignature) {
      return entry;
    }
  }
  return 0;
}

}  // namespace

XELT_PHYS FindAcpiTable(std::uint32_t signature) {
  const std::uint32_t rsdtAddress = FindRsdtAddress();
  if (rsdtAddress == 0) {
    return 0;
  }
  PhysicalView rsdt(rsdtAddress, kRsdtMappingLength);
  if (!rsdt.mapped()) {
    return 0;
  }
  const XELT_PHYS found = FindBySignature(rsdt, signature);
  if (found != 0 || signature != kFadtSignature) {
    return found;
  }
  return FindFadtByItsDsdt(rsdt);
}

int GetAcpiTable(std::uint32_t signature, void *buffer, std::uint32_t size) {
  void *kernel = LoadLibraryA(kKernelModuleName);
  if (kernel == nullptr) {
    return 0;
  }
  const auto service =
      reinterpret_cast<GET_SYSTEM_FIRMWARE_TABLE_FN>(GetProcAddress(kernel, kFirmwareTableServiceName));
  if (service != nullptr) {
    const std::uint32_t delivered = service(kFirmwareTableProviderAcpi, signature, buffer, size);
    return delivered != 0 && delivered <= size ? 1 : 0;
  }
  const XELT_PHYS address = FindAcpiTable(signature);
  if (address == 0) {
    return 0;
  }
  PhysicalView table(address, size);
  if (!table.mapped() || !table.holds(kTableLengthOffset, 4)) {
    return 0;
  }
  const std::uint32_t length = table.dword(kTableLengthOffset);
  std::memcpy(buffer, table.bytes(), length < size ? length : size);
  return 1;
}
