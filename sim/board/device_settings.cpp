/*
 * Copies fields of a Scenario by name into the settings structs of the chipset and of the
 * firmware, deciding nothing and checking nothing, so each of the two parts is handed its own
 * fields instead of the whole scenario.
 */
#include "sim/board/device_settings.h"

namespace sim {

ChipsetSettings chipset_settings(const Scenario &scenario) {
  return {
      .integrated_graphics = scenario.integrated_graphics,
      .graphics_vendor = scenario.graphics_vendor,
      .strap_code = scenario.strap_code,
      .smbus_base = scenario.smbus_base,
  };
}

FirmwareSettings firmware_settings(const Scenario &scenario) {
  return {
      .acpi = scenario.acpi,
      .flash_record_name = scenario.flash_record_name,
      .variable_record_name = scenario.variable_record_name,
      .variable_answer = scenario.variable_answer,
      .processor = scenario.processor,
      .graphics_ratio_limit = scenario.graphics_ratio_limit,
      .fans = scenario.fans,
  };
}

}  // namespace sim
