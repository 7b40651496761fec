/*
 * Looks up a named 32-bit value in the ACPI DSDT and maps the memory it points to. The FADT gives
 * the DSDT's address, the DSDT's header its length, and a byte scan the value. On success the
 * caller holds the mappings until release_name_object; on failure they are already released.
 */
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

}  // namespace

std::uint32_t record_word(const Mapping &record, std::uint32_t offset) {
  return dword_at(record.bytes + offset);
}

bool find_name_object(const char (&name)[5], std::uint32_t record_length, NameLookup &lookup) {
  lookup = {};
  if (!allocate_buffer(kFadtBufferSize, lookup.fadt) ||
      !GetAcpiTable(kFadtSignature, lookup.fadt.mapping.bytes, kFadtBufferSize)) {
    release_name_object(lookup);
    return false;
  }
  const std::uint32_t dsdt = dword_at(lookup.fadt.mapping.bytes + kFadtDsdtOffset);
  // The header is mapped by itself first, because the length needed to map the whole table is in
  // it.
  if (!map_physical(dsdt, kTableHeaderSize, lookup.dsdt_header)) {
    release_name_object(lookup);
    return false;
  }
  const std::uint32_t length = dword_at(lookup.dsdt_header.bytes + kTableLengthOffset);
  std::uint32_t record = 0;
  if (map_physical(dsdt, length, lookup.dsdt)) record = scan_for_name(lookup.dsdt.bytes, length, name);
  if (record == 0 || !map_physical(record, record_length, lookup.record)) {
    release_name_object(lookup);
    return false;
  }
  return true;
}

void release_name_object(NameLookup &lookup) {
  unmap_physical(lookup.record);
  unmap_physical(lookup.dsdt);
  unmap_physical(lookup.dsdt_header);
  close_buffer(lookup.fadt);
}

}  // namespace flash
