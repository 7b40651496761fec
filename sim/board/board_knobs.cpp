/*
 * Turns a set of knobs into calls on the parts of a built board: faults to inject, locks to hold,
 * fans to stall and sensor readings to pin. Knobs only switch things on; one left at its default
 * makes no call and so undoes nothing set earlier. Memory and mailbox knobs work on any board,
 * while the others need the devices and firmware. The watchdog is armed by a separate entry point,
 * through the chip's registers and configuration ports.
 */
#include "sim/board/board_knobs.h"

#include "sim/base/byte_words.h"
#include "sim/devices/sensor_window/sensor_window_model.h"
#include "sim/devices/super_io/super_io.h"
#include "sim/devices/super_io/super_io_registers.h"
#include "sim/devices/super_io/super_io_watchdog.h"

namespace sim {
namespace {

// No value stands for a hold without end. Otherwise milliseconds are passed on as ticks unchanged,
// so 250 ms becomes 250 ticks.
std::optional<std::uint64_t> hold_ticks(const Hold &hold) {
  if (hold.forever) return std::nullopt;
  return hold.milliseconds;
}

// Asked before hold_ticks, since a hold of zero milliseconds that is not forever means no hold at
// all.
bool held(const Hold &hold) { return hold.forever || hold.milliseconds != 0; }

// A one-byte reading: signed degrees or ADC counts, as the window holds them.
template <typename Byte>
void pin_byte(SensorModel &sensors, std::uint8_t offset, const std::optional<Byte> &value) {
  // The cast keeps the bit pattern, so a temperature of -5 is pinned as 0xFB. An absent value
  // leaves the reading unpinned.
  if (value) sensors.pin(offset, static_cast<std::uint8_t>(*value));
}

// A fan's speed is two bytes, high byte first.
void pin_fan(SensorModel &sensors, std::uint8_t offset, const std::optional<std::uint16_t> &rpm) {
  if (!rpm) return;
  // 1500 rpm is 0x05DC: 0x05 goes to the offset and 0xDC to the next one.
  sensors.pin(offset, static_cast<std::uint8_t>(*rpm >> kBitsPerByte));
  sensors.pin(static_cast<std::uint8_t>(offset + 1), static_cast<std::uint8_t>(*rpm));
}

void pin_sensors(const SensorPins &pins, SensorModel &sensors) {
  pin_byte(sensors, kCpuTemperatureOffset, pins.cpu_temperature);
  pin_byte(sensors, kCpuPackageTemperatureOffset, pins.cpu_package_temperature);
  pin_byte(sensors, kBoardTemperatureOffset, pins.board_temperature);
  pin_fan(sensors, kCpuFanOffset, pins.cpu_fan);
  pin_fan(sensors, kCpuOptFanOffset, pins.cpu_opt_fan);
  pin_fan(sensors, kChassisFan1Offset, pins.chassis_fan_1);
  pin_fan(sensors, kChassisFan2Offset, pins.chassis_fan_2);
  pin_byte(sensors, kCoreVoltageOffset, pins.core_voltage);
  pin_byte(sensors, kPlus12VoltOffset, pins.plus_12v);
  pin_byte(sensors, kPlus5VoltOffset, pins.plus_5v);
  pin_byte(sensors, kPlus3Point3VoltOffset, pins.plus_3v3);
  pin_byte(sensors, kDramVoltageOffset, pins.dram_voltage);
}

// As a firmware arms it: the output onto the reset line, the timer active,
// then the count written through the configuration ports, which starts it.
void arm_watchdog(std::uint8_t seconds, SuperIo &chip, PortSpace &ports) {
  // Reads the register first so that only the output selection changes and the other bits stay.
  const std::uint8_t output = chip.reg(kSioWatchdogOutputDevice, kSioWatchdogOutputRegister);
  chip.set_reg(kSioWatchdogOutputDevice, kSioWatchdogOutputRegister,
               static_cast<std::uint8_t>((output & ~kSioWatchdogOutputMask) | kSioWatchdogOutputReset));
  const std::uint8_t activate = chip.reg(kSioWatchdogDevice, kSioWatchdogActivateRegister);
  chip.set_reg(kSioWatchdogDevice, kSioWatchdogActivateRegister,
               static_cast<std::uint8_t>(activate | kSioWatchdogActive));
  // The order matters: the entry key twice, then the watchdog device selected, then its count
  // register and the seconds, and the exit key last. Each index write decides where the data write
  // after it goes, so a count sent before the device is selected would reach another device's
  // register.
  for (const auto &[port, value] : {std::pair{kSioIndexPort, kSioEntryKey},
                                    {kSioIndexPort, kSioEntryKey},
                                    {kSioIndexPort, kSioDeviceSelectRegister},
                                    {kSioDataPort, kSioWatchdogDevice},
                                    {kSioIndexPort, kSioWatchdogCountRegister},
                                    {kSioDataPort, seconds},
                                    {kSioIndexPort, kSioExitKey}})
    ports.write(port, value, 1);
}

void apply_memory_knobs(const BoardKnobs &knobs, FaultKnobs &faults) {
  for (unsigned n : knobs.failing_mappings) faults.fail_nth_mapping(n);
  for (std::uint64_t address : knobs.failing_mapping_addresses) faults.fail_mappings_at(address);
  for (unsigned n : knobs.failing_allocations) faults.fail_nth_allocation(n);
}

void apply_smbus_knobs(const BoardKnobs &knobs, SmbusController &smbus) {
  for (std::uint8_t address : knobs.smbus_device_errors) smbus.set_naks(address, true);
  for (std::uint8_t address : knobs.smbus_silent_devices) smbus.set_silent(address, true);
  if (knobs.smbus_bus_error) smbus.set_bus_error(true);
  if (knobs.smbus_transfers_hang) smbus.hang_transfers();
  // The hold's length is worked out only for a real hold, so the default leaves the semaphore
  // alone.
  if (held(knobs.smbus_semaphore)) smbus.hold_semaphore(hold_ticks(knobs.smbus_semaphore));
}

void apply_firmware_knobs(const BoardKnobs &knobs, Firmware &firmware) {
  for (unsigned n : knobs.failing_erases) firmware.flash_service().fail_nth_erase(n);
  for (unsigned n : knobs.failing_writes) firmware.flash_service().fail_nth_write(n);
  if (knobs.flash_requests_unanswered) firmware.flash_service().set_unanswered(true);
  for (unsigned n : knobs.refused_chunks) firmware.capsule_service().refuse_nth_chunk(n);
  if (knobs.methods_refused) firmware.capsule_service().refuse_methods();
  // This knob is the other way round: true is the normal state, and false takes the service away.
  if (!knobs.capsule_service) firmware.capsule_service().remove();
  // Zero means requests are not made to fail; any other value is the status they fail with.
  if (knobs.variable_service_status != 0)
    firmware.variable_service().fail_requests(knobs.variable_service_status);
  if (held(knobs.global_lock)) firmware.global_lock().take(hold_ticks(knobs.global_lock));
}

}  // namespace

// The scenario must be the one the board was built from, because its firmware flag decides whether
// devices() and firmware() may be called.
void apply_knobs(const BoardKnobs &knobs, const Scenario &scenario, Board &board) {
  apply_memory_knobs(knobs, board.faults());
  if (knobs.oc_mailbox_stuck_busy) board.oc_mailbox().set_stuck_busy(true);
  // Both accessors throw std::logic_error on a board built without firmware, so everything that
  // needs them stays below this line.
  if (!scenario.firmware) return;
  apply_smbus_knobs(knobs, board.devices().smbus());
  apply_firmware_knobs(knobs, board.firmware());
  FanHeaders &fans = board.devices().fan_headers();
  if (knobs.cpu_fan_stalled) fans.set_stalled(FanHeader::kCpu, true);
  if (knobs.sys_fan_stalled) fans.set_stalled(FanHeader::kSys, true);
  if (knobs.aux1_fan_stalled) fans.set_stalled(FanHeader::kAux1, true);
  pin_sensors(knobs.sensors, board.devices().sensors());
}

void apply_power_on_knobs(const BoardKnobs &knobs, const Scenario &scenario, Board &board) {
  // Zero seconds means the watchdog is not armed. The firmware flag is tested too, as devices()
  // would throw without it.
  if (scenario.firmware && knobs.watchdog_armed_seconds != 0)
    arm_watchdog(knobs.watchdog_armed_seconds, board.devices().super_io(), board.ports());
}

}  // namespace sim
