/*
 * Builds each named board by naming only the fields that differ and leaving the rest at the
 * scenario's defaults. Boards that vary the processor go through with_processor, so that the
 * mailbox's domains are derived from the same description; the others fill in the scenario
 * directly.
 */
#include "sim/board/scenarios.h"

#include "sim/cpu/processor.h"

namespace sim {

Scenario with_processor(const ProcessorDescription &processor, Scenario scenario) {
  scenario.processor = processor;
  scenario.oc_mailbox.domains = oc_domains_for(processor);
  return scenario;
}

Scenario locked_processor() {
  return with_processor({.fully_unlocked = false, .turbo_ratio_limits_programmable = false});
}

Scenario turbo_disabled_processor() { return with_processor({.turbo_disabled = true}); }

Scenario no_integrated_graphics() {
  // with_processor leaves the scenario's integrated_graphics as given, so both the processor and
  // the scenario must drop the graphics here.
  return with_processor({.graphics_ratio_overclocking = false}, Scenario{.integrated_graphics = false});
}

Scenario unequal_core_counts() { return with_processor({.performance_cores = 6, .efficient_cores = 4}); }

Scenario regulator_board(std::uint8_t variant, RegulatorMode mode) {
  // Any variant other than 0 gets the strap code of variant 1.
  return {.strap_code = variant == 0 ? kVariant0StrapCode : kVariant1StrapCode,
          .regulator = {.core = mode, .graphics = mode}};
}

// A vendor that is not the chipset's.
constexpr std::uint16_t kOtherGraphicsVendor = 0x1002;

Scenario other_graphics_vendor() { return {.graphics_vendor = kOtherGraphicsVendor}; }

Scenario regulator_answering(SmbusDeviceAnswer answer) { return {.regulator = {.answer = answer}}; }

Scenario rail_controller_answering(SmbusDeviceAnswer answer) { return {.rail_controller = answer}; }

}  // namespace sim
