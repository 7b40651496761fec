// Named boards: the processor variations that the item library must cope
// with, each a scenario built from the board as shipped.
#pragma once

#include "sim/board/scenario.h"

namespace sim {

// The board with this processor: its overclocking mailbox offers the
// domains the processor has (oc_domains_for), and the integrated graphics
// follow the scenario as given.
Scenario with_processor(const ProcessorDescription &processor, Scenario scenario = {});

// Multiplier locked: no overclocking bins, no ratio overclocking on core and
// ring, turbo ratio limits read-only.
Scenario locked_processor();
// Turbo disabled in MSR 0x1A0; CPUID leaf 6 no longer offers it.
Scenario turbo_disabled_processor();
// No integrated graphics: the host bridge reports them disabled, 0:2.0 is
// absent (its vendor reads 0xFFFF), and the mailbox has no graphics ratio
// overclocking.
Scenario no_integrated_graphics();
// 6 performance and 4 efficient cores.
Scenario unequal_core_counts();

// The board of the variant (0: regulator at 0x20, 1: at 0x21) with both
// regulator rails in the mode.
Scenario regulator_board(std::uint8_t variant, RegulatorMode mode);
// Integrated graphics that answer another vendor's identifier.
Scenario other_graphics_vendor();
// The regulator, or the rail controller, answering every transfer so.
Scenario regulator_answering(SmbusDeviceAnswer answer);
Scenario rail_controller_answering(SmbusDeviceAnswer answer);

}  // namespace sim
