// What the board's firmware is built from: how it lays out its ACPI tables
// and names its service records, how its variable handler answers, and the
// processor, graphics ratio and fans its setup variables describe.
#pragma once

#include <cstdint>

#include "sim/cpu/processor_description.h"
#include "sim/devices/super_io/fan_header_settings.h"

namespace sim {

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

// How the firmware's variable handler fills the value word of a get.
enum class VariableAnswer {
  kZeroExtended,       // the field, zero-extended to 32 bits
  kGarbageAboveWidth,  // the field, with the bytes above its width left 0xFF
};

struct FirmwareSettings {
  AcpiVariation acpi{};
  // The DSDT's names of the flash-service record ("KSFH") and the
  // variable-service record ("KNVM").
  bool flash_record_name{};
  bool variable_record_name{};
  VariableAnswer variable_answer{};
  ProcessorDescription processor{};
  std::uint8_t graphics_ratio_limit{};
  FanHeaderSettings fans{};
};

}  // namespace sim
