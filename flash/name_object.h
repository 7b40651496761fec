// Records the firmware names in its DSDT: a name object ("KSFH", "KNVM")
// whose 32-bit value is the physical address of the record.
#pragma once

#include <cstdint>

#include "common/acpi_table_search.h"
#include "flash/physical_memory.h"

namespace flash {

// What a found record holds mapped: the buffer the FADT was fetched into,
// the DSDT's header and whole table, and the record itself.
struct NameLookup {
  SharedBuffer fadt;
  Mapping dsdt_header;
  Mapping dsdt;
  Mapping record;
};

// Finds the name and maps record_length bytes of its record into lookup.
// kAcpiAbsent when the tables or the name are not there, kAcpiRefused when
// the driver refused a mapping or an allocation on the way; either leaves
// nothing held.
AcpiLookup find_name_object(const char (&name)[5], std::uint32_t record_length, NameLookup &lookup);
// Releases everything a successful lookup holds.
void release_name_object(NameLookup &lookup);

// The uint32 at offset of a mapped record.
std::uint32_t record_word(const Mapping &record, std::uint32_t offset);

}  // namespace flash
