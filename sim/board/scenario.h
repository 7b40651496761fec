// What a fresh board is built from. The defaults are the board as shipped.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/chipset/chipset_settings.h"
#include "sim/core/memory.h"
#include "sim/cpu/overclocking_mailbox_settings.h"
#include "sim/cpu/processor_description.h"
#include "sim/devices/smbus/regulator_settings.h"
#include "sim/devices/super_io/fan_header_settings.h"
#include "sim/firmware/firmware_settings.h"

namespace sim {

// The first megabyte: conventional memory and the BIOS area, where the
// ACPI root pointer is searched for.
constexpr PhysicalRange kLowMemory{0x00000000, 0x00100000};
// Where AllocatePhysMemory takes its pages from.
constexpr PhysicalRange kAllocationPool{0x20000000, 0x01000000};

struct Scenario {
  std::vector<PhysicalRange> ram{kLowMemory};
  // Size 0: the board has no pool and every allocation fails.
  PhysicalRange allocation_pool = kAllocationPool;
  // The board's devices and its firmware: the chipset's PCI window, GPIO
  // pads and graphics registers, CMOS, the SMBus controller and the devices
  // on its bus, the Super I/O chip, the sensor window and the flash chip;
  // the ACPI tables, SMI handlers, NVRAM, the PM1 block and the global lock
  // owner. Without it the board is its core alone.
  bool firmware = true;
  AcpiVariation acpi = AcpiVariation::kAsShipped;
  // The DSDT's names of the firmware's flash-service record ("KSFH") and
  // variable-service record ("KNVM"). Without them a library brings its own
  // buffers.
  bool flash_record_name = true;
  bool variable_record_name = true;
  // The firmware's answer to a variable get.
  VariableAnswer variable_answer = VariableAnswer::kZeroExtended;
  // The integrated graphics, present at 0:2.0 and enabled in the host
  // bridge. Without it the host bridge reports graphics disabled and the
  // function reads as all ones.
  bool integrated_graphics = true;
  // The vendor identifier the integrated graphics function answers.
  std::uint16_t graphics_vendor = kIntelGraphicsVendor;
  // The levels on the three board-variant strap pads, as the code 0..7
  // they read as (high pad x 4 + middle x 2 + low). The board as shipped is
  // variant 1.
  std::uint8_t strap_code = kVariant1StrapCode;
  // The SMBus controller's I/O base, 32-byte aligned.
  std::uint16_t smbus_base = kSmbusBaseAsShipped;
  // The voltage regulator's rail modes and how it answers; how the rail
  // controller answers.
  RegulatorSettings regulator{};
  SmbusDeviceAnswer rail_controller = SmbusDeviceAnswer::kAnswers;
  // The graphics ratio limit and capability bytes of the processor's
  // graphics registers.
  std::uint8_t graphics_ratio_limit = 0x16;
  std::uint8_t graphics_ratio_capability = 0x16;
  // The processor: its cores, ratios and ratio registers, and the
  // firmware's overclocking variables that describe it. with_processor
  // (sim/board/scenarios.h) makes the mailbox's domains follow it as well.
  ProcessorDescription processor{};
  // The processor's overclocking mailbox: its domains and their records.
  OcMailboxSettings oc_mailbox{};
  // The fans on the controlled headers: the drive the firmware detected and
  // the lowest speeds in the fan setup variable.
  FanHeaderSettings fans{};
  // Every mapping between inaccessible pages, so that a read past its
  // length faults (memory.h); a POSIX host only.
  bool guarded_mappings = false;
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
