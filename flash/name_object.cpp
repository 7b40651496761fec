#include "flash/name_object.h"

#include <cstring>

#include "common/acpi_table_search.h"
#include "flash/byte_words.h"

namespace flash {
namespace {

constexpr std::uint32_t kFadtBufferSize = 4096;
constexpr unsigned char kAmlNameOp = 0x08;
constexpr std::uint32_t kNameLength = 4;
// Name opcode, four name bytes, the integer prefix, the 32-bit value.
constexpr std::uint32_t kNameObjectLength = 10;
constexpr std::uint32_t kNameValueOffset = 6;

// The record address of the first name object with that name, or 0.
std::uint32_t scan_for_name(const unsigned char *table, std::uint32_t length, const char *name) {
  // Guards the unsigned subtraction below, which would wrap for a table shorter than 10 bytes.
  if (length < kNameObjectLength) return 0;
  for (std::uint32_t i = 0; i <= length - kNameObjectLength; ++i) {
    // Matches raw bytes rather than parsed AML, so the opcode before the name narrows the hits.
    if (table[i] == kAmlNameOp && std::memcmp(table + i + 1, name, kNameLength) == 0) {
      return dword_at(table + i + kNameValueOffset);
    }
  }
  return 0;
}

// The lookup's steps, each leaving in lookup what it mapped: the FADT's
// copy, the DSDT's header, the whole DSDT and the record.
AcpiLookup search_for_record(const char (&name)[5], std::uint32_t record_length, NameLookup &lookup) {
  if (!allocate_buffer(kFadtBufferSize, lookup.fadt)) return kAcpiRefused;
  const AcpiLookup fadt = FetchAcpiTable(kFadtSignature, lookup.fadt.mapping.bytes, kFadtBufferSize);
  if (fadt != kAcpiFound) return fadt;
  const std::uint32_t dsdt = dword_at(lookup.fadt.mapping.bytes + kFadtDsdtOffset);
  if (!map_physical(dsdt, kTableHeaderSize, lookup.dsdt_header)) return kAcpiRefused;
  const std::uint32_t length = dword_at(lookup.dsdt_header.bytes + kTableLengthOffset);
  if (!map_physical(dsdt, length, lookup.dsdt)) return kAcpiRefused;
  const std::uint32_t record = scan_for_name(lookup.dsdt.bytes, length, name);
  if (record == 0) return kAcpiAbsent;
  return map_physical(record, record_length, lookup.record) ? kAcpiFound : kAcpiRefused;
}

}  // namespace

std::uint32_t record_word(const Mapping &record, std::uint32_t offset) {
  return dword_at(record.bytes + offset);
}

AcpiLookup find_name_object(const char (&name)[5], std::uint32_t record_length, NameLookup &lookup) {
  lookup = {};
  const AcpiLookup found = search_for_record(name, record_length, lookup);
  if (found != kAcpiFound) release_name_object(lookup);
  return found;
}

void release_name_object(NameLookup &lookup) {
  unmap_physical(lookup.record);
  unmap_physical(lookup.dsdt);
  unmap_physical(lookup.dsdt_header);
  close_buffer(lookup.fadt);
}

}  // namespace flash
