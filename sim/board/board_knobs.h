// What a board description sets once the board has started, through the
// parts' own knobs rather than the scenario: the fault knobs of the SMBus,
// the overclocking mailbox, memory, the flashing services and the fans, the
// firmware holding the global lock, a firmware without its capsule service,
// the watchdog left running, and sensor readings held at a value. The defaults leave the board as
// shipped.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/board/board.h"

namespace sim {

// A reading of the sensor window held at one value; none: it moves with
// the board's clock.
struct SensorPins {
  std::optional<std::int8_t> cpu_temperature;  // degrees
  std::optional<std::int8_t> cpu_package_temperature;
  std::optional<std::int8_t> board_temperature;
  std::optional<std::uint16_t> cpu_fan;  // RPM
  std::optional<std::uint16_t> cpu_opt_fan;
  std::optional<std::uint16_t> chassis_fan_1;
  std::optional<std::uint16_t> chassis_fan_2;
  std::optional<std::uint8_t> core_voltage;  // ADC counts
  std::optional<std::uint8_t> plus_12v;
  std::optional<std::uint8_t> plus_5v;
  std::optional<std::uint8_t> plus_3v3;
  std::optional<std::uint8_t> dram_voltage;
};

// Held for a time on the board's clock, or for good.
struct Hold {
  std::uint64_t milliseconds = 0;  // 0: not held
  bool forever = false;
};

struct BoardKnobs {
  // SMBus: addresses that do not acknowledge, addresses whose transfers
  // never end, every transfer failing or hanging, another agent on the
  // semaphore.
  std::vector<std::uint8_t> smbus_device_errors;
  std::vector<std::uint8_t> smbus_silent_devices;
  bool smbus_bus_error = false;
  bool smbus_transfers_hang = false;
  Hold smbus_semaphore;
  // The overclocking mailbox stays busy and ends no command.
  bool oc_mailbox_stuck_busy = false;
  // The firmware owns the global lock when the board starts.
  Hold global_lock;
  // Requests that fail, counted from the board's start (1: the first).
  std::vector<unsigned> failing_mappings;
  std::vector<std::uint64_t> failing_mapping_addresses;
  std::vector<unsigned> failing_allocations;
  std::vector<unsigned> failing_erases;
  std::vector<unsigned> failing_writes;
  bool flash_requests_unanswered = false;
  std::vector<unsigned> refused_chunks;
  bool methods_refused = false;
  // The variable service's status for every request; 0: it answers them.
  std::uint8_t variable_service_status = 0;
  bool capsule_service = true;
  bool cpu_fan_stalled = false;
  bool sys_fan_stalled = false;
  bool aux1_fan_stalled = false;
  SensorPins sensors;
  // The firmware leaves the Super I/O watchdog counting down from this many
  // seconds, its output on the reset line; 0: stopped, as shipped.
  std::uint8_t watchdog_armed_seconds = 0;
};

// A board built without its devices and firmware (Scenario::firmware
// false) takes only the knobs of its core: memory and the mailbox.
void apply_knobs(const BoardKnobs &knobs, const Scenario &scenario, Board &board);
// The knobs that program the chips as the firmware left them at power-on
// (the watchdog left running), for a board that was just powered on.
void apply_power_on_knobs(const BoardKnobs &knobs, const Scenario &scenario, Board &board);

}  // namespace sim
