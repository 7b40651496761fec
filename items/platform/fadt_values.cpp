#include "items/platform/fadt_values.h"

#include <cstring>

#include "common/acpi_table_search.h"
#include "items/platform/acpi_tables_guard.h"

namespace {

constexpr std::uint32_t kFadtCopySize = 4096;

alignas(4) unsigned char g_fadtCopy[kFadtCopySize];
std::uint16_t g_pm1EventPort;
std::uint32_t g_facsAddress;

std::uint32_t FadtCopyDword(std::uint32_t offset) {
  std::uint32_t value;
  // memcpy puts no alignment demand on the offset.
  std::memcpy(&value, g_fadtCopy + offset, sizeof value);
  return value;
}

bool FetchFadt() { return GetAcpiTable(kFadtSignature, g_fadtCopy, kFadtCopySize) == 1; }

}  // namespace

std::uint16_t GetPm1EventPort() {
  AcpiTablesGuard guard;
  if (g_pm1EventPort == 0 && FetchFadt()) {
    g_pm1EventPort = static_cast<std::uint16_t>(FadtCopyDword(kFadtPm1aEventBlockOffset));
  }
  return g_pm1EventPort;
}

std::uint32_t GetFacsAddress() {
  AcpiTablesGuard guard;
  if (g_facsAddress == 0 && FetchFadt()) {
    g_facsAddress = FadtCopyDword(kFadtFirmwareCtrlOffset);
  }
  return g_facsAddress;
}
