/*
 * Turns the changeable registers of a running board into named blocks of bytes, and writes such
 * blocks back into a board. Names are a fixed prefix, often with a number behind it, and the same
 * prefixes serve to build a name when capturing, to parse it when restoring and to look up its
 * expected size. Restoring moves the clock first, then goes through the blocks one by one, and
 * leaves the Super I/O and the hardware monitor to the end because their registers must go back in
 * a set order. It does not check block lengths itself; register_block_size tells what length a
 * name calls for.
 */
#include "sim/board/running_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "sim/chipset/gpio_pads.h"
#include "sim/devices/super_io/super_io_hwm.h"
#include "sim/devices/super_io/super_io_registers.h"

namespace sim {
namespace {

constexpr std::size_t kMsrSize = 8;
constexpr std::size_t kWordSize = 4;
constexpr std::size_t kRegisterFileSize = 256;
constexpr std::size_t kTickSize = 8;
// A device's own registers run from the first device register to the end of the 256-byte file;
// those below it are shared and kept once, in the global block.
constexpr std::size_t kDeviceRegisters = kRegisterFileSize - kSioFirstDeviceRegister;

// These names are the format of a captured state. After a change to one, restoring passes over
// blocks that carry the old name.
constexpr std::string_view kMsrPrefix = "msr 0x";
constexpr std::string_view kMailboxDomainPrefix = "oc-mailbox domain ";
constexpr std::string_view kMailboxGlobal = "oc-mailbox global";
constexpr std::string_view kMailboxAvx = "oc-mailbox avx";
constexpr std::string_view kSmbusPrefix = "smbus 0x";
constexpr std::string_view kGpioGroupPrefix = "gpio group ";
constexpr std::string_view kSuperIoGlobal = "super-io global";
constexpr std::string_view kSuperIoDevicePrefix = "super-io device 0x";
constexpr std::string_view kWatchdogTick = "super-io watchdog tick";
constexpr std::string_view kMonitorBankPrefix = "hardware-monitor bank ";
constexpr std::string_view kMonitorSelect = "hardware-monitor select";
constexpr std::string_view kGraphicsRatioLimit = "graphics ratio limit";

// Pads with zeros to the given number of digits, in capitals: 0x1A2 with 8 digits gives
// "000001A2". The buffer holds the 8 digits a 32-bit value can need.
std::string hex_name(std::string_view prefix, std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return std::string(prefix) + text;
}

std::string decimal_name(std::string_view prefix, std::size_t value) {
  return std::string(prefix) + std::to_string(value);
}

// The number after the prefix, when the name is the prefix and a number
// of the base and no more.
std::optional<std::uint32_t> number_after(std::string_view name, std::string_view prefix, int base) {
  // A name that is the prefix alone has no number and is turned down.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The parse must use up all the digits, so "gpio group 3x" gives nothing instead of 3. A number
  // too large for 32 bits is an error and gives nothing too.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Puts the lowest byte first: 0x1234 in 4 bytes becomes 34 12 00 00. The size may be at most 8, as
// a larger one would shift by more than the value's width.
std::vector<std::uint8_t> little_endian(std::uint64_t value, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<std::uint8_t>(value >> (8 * at));
  return bytes;
}

// Starts from the last byte, the highest, and shifts it up as lower ones join: 34 12 00 00 gives
// 0x1234 again. No bytes give 0.
std::uint64_t from_little_endian(const std::vector<std::uint8_t> &bytes) {
  std::uint64_t value = 0;
  for (std::size_t at = bytes.size(); at-- > 0;) value = value << 8 | bytes[at];
  return value;
}

// Lays the pads' configuration words end to end in pad order, four bytes each, so pad n starts at
// byte 4 * n.
std::vector<std::uint8_t> gpio_group(GpioPads &pads, std::uint8_t group) {
  std::vector<std::uint8_t> bytes;
  for (std::uint8_t pad = 0; pad < kGpioGroups[group].pad_count; ++pad) {
    const std::vector<std::uint8_t> config = little_endian(pads.config({group, pad}), kWordSize);
    bytes.insert(bytes.end(), config.begin(), config.end());
  }
  return bytes;
}

// The reverse of gpio_group: pad 3 is read from bytes 12 to 15. The group must be one of
// kGpioGroups and the block must hold four bytes for each of its pads, since neither is checked
// here.
void restore_gpio_group(GpioPads &pads, std::uint8_t group, const std::vector<std::uint8_t> &bytes) {
  for (std::uint8_t pad = 0; pad < kGpioGroups[group].pad_count; ++pad) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(pad * kWordSize);
    pads.configure(
        {group, pad},
        static_cast<std::uint32_t>(from_little_endian(std::vector<std::uint8_t>(first, first + kWordSize))));
  }
}

// The shared registers are read through device 0 and stored once, then each device adds a block of
// its own registers, in which byte 0 is kSioFirstDeviceRegister.
void capture_super_io(SuperIo &chip, RegisterBlocks &blocks) {
  std::vector<std::uint8_t> global(kSioFirstDeviceRegister);
  for (std::size_t reg = 0; reg < global.size(); ++reg)
    global[reg] = chip.reg(0, static_cast<std::uint8_t>(reg));
  blocks[std::string(kSuperIoGlobal)] = global;
  for (const std::uint8_t device : kSioDevices) {
    std::vector<std::uint8_t> registers(kDeviceRegisters);
    for (std::size_t at = 0; at < registers.size(); ++at)
      registers[at] = chip.reg(device, static_cast<std::uint8_t>(kSioFirstDeviceRegister + at));
    blocks[hex_name(kSuperIoDevicePrefix, device, 2)] = registers;
  }
  // Stored only when the chip reports a next tick, so the absence of this block is itself part of
  // the state.
  if (const std::optional<std::uint64_t> tick = chip.watchdog_next_tick())
    blocks[std::string(kWatchdogTick)] = little_endian(*tick, kTickSize);
}

void restore_super_io(const RegisterBlocks &blocks, SuperIo &chip) {
  if (const auto global = blocks.find(std::string(kSuperIoGlobal)); global != blocks.end()) {
    for (std::size_t reg = 0; reg < global->second.size(); ++reg)
      chip.set_reg(0, static_cast<std::uint8_t>(reg), global->second[reg]);
  }
  // Looks for each device under the very name capturing gives it, and leaves a device without a
  // block as it is.
  for (const std::uint8_t device : kSioDevices) {
    const auto registers = blocks.find(hex_name(kSuperIoDevicePrefix, device, 2));
    if (registers == blocks.end()) continue;
    for (std::size_t at = 0; at < registers->second.size(); ++at)
      chip.set_reg(device, static_cast<std::uint8_t>(kSioFirstDeviceRegister + at), registers->second[at]);
  }
  // Comes after the registers are back, so the watchdog resumes on restored settings. Without the
  // block it is not resumed.
  if (const auto tick = blocks.find(std::string(kWatchdogTick)); tick != blocks.end())
    chip.resume_watchdog(from_little_endian(tick->second));
}

void capture_monitor(HardwareMonitor &monitor, RegisterBlocks &blocks) {
  for (std::size_t bank = 0; bank < kHwmBankCount; ++bank) {
    std::vector<std::uint8_t> registers(kRegisterFileSize);
    for (std::size_t reg = 0; reg < registers.size(); ++reg)
      registers[reg] = monitor.reg(static_cast<std::uint8_t>(bank), static_cast<std::uint8_t>(reg));
    blocks[decimal_name(kMonitorBankPrefix, bank)] = registers;
  }
  // The selected bank gets a block of its own, although each bank's block also contains a byte at
  // this register's place.
  blocks[std::string(kMonitorSelect)] = {monitor.reg(0, kHwmBankSelectRegister)};
}

void restore_monitor(const RegisterBlocks &blocks, HardwareMonitor &monitor) {
  for (std::size_t bank = 0; bank < kHwmBankCount; ++bank) {
    const auto registers = blocks.find(decimal_name(kMonitorBankPrefix, bank));
    if (registers == blocks.end()) continue;
    for (std::size_t reg = 0; reg < registers->second.size(); ++reg) {
      // The select register is passed over in every bank, so that its own block below is what
      // decides the selected bank, and not whichever bank happened to be written last.
      if (reg != kHwmBankSelectRegister)
        monitor.set_reg(static_cast<std::uint8_t>(bank), static_cast<std::uint8_t>(reg),
                        registers->second[reg]);
    }
  }
  if (const auto select = blocks.find(std::string(kMonitorSelect)); select != blocks.end())
    monitor.set_reg(0, kHwmBankSelectRegister, select->second[0]);
}

}  // namespace

RunningState capture_running_state(Board &board) {
  RunningState state;
  state.clock_ms = board.clock().now();
  RegisterBlocks &blocks = state.registers;
  // Takes the plain registers only; an MSR that a device answers for has its state in that device.
  for (const auto &[index, value] : board.msrs().plain_registers())
    blocks[hex_name(kMsrPrefix, index, 8)] = little_endian(value, kMsrSize);
  OverclockingMailbox &mailbox = board.oc_mailbox();
  for (const std::uint8_t domain : mailbox.domains())
    blocks[decimal_name(kMailboxDomainPrefix, domain)] = little_endian(mailbox.vf_record(domain), kWordSize);
  blocks[std::string(kMailboxGlobal)] = little_endian(mailbox.global_config(), kWordSize);
  blocks[std::string(kMailboxAvx)] = little_endian(mailbox.avx_ratio_offset(), kWordSize);
  BoardDevices &devices = board.devices();
  for (const std::uint8_t address : devices.smbus().addresses()) {
    std::vector<std::uint8_t> registers(kRegisterFileSize);
    for (std::size_t reg = 0; reg < registers.size(); ++reg)
      registers[reg] = devices.smbus().device(address).reg(static_cast<std::uint8_t>(reg));
    blocks[hex_name(kSmbusPrefix, address, 2)] = registers;
  }
  // Groups are numbered by their place in kGpioGroups, so reordering that table would change what
  // a stored name refers to.
  for (std::size_t group = 0; group < kGpioGroups.size(); ++group)
    blocks[decimal_name(kGpioGroupPrefix, group)] =
        gpio_group(devices.chipset().gpio_pads(), static_cast<std::uint8_t>(group));
  capture_super_io(devices.super_io(), blocks);
  capture_monitor(devices.hardware_monitor(), blocks);
  blocks[std::string(kGraphicsRatioLimit)] = {devices.graphics_ratios().limit()};
  return state;
}

void restore_running_state(const RunningState &state, Board &board) {
  // The clock can only move forward. A state taken at 5000 ms advances a board at 1200 ms by 3800;
  // a board already at 6000 ms stays there, and the test also keeps the unsigned subtraction from
  // wrapping.
  if (state.clock_ms > board.clock().now()) board.clock().advance(state.clock_ms - board.clock().now());
  const RegisterBlocks &blocks = state.registers;
  OverclockingMailbox &mailbox = board.oc_mailbox();
  const std::vector<std::uint8_t> domains = mailbox.domains();
  BoardDevices &devices = board.devices();
  const std::vector<std::uint8_t> addresses = devices.smbus().addresses();
  // The name alone decides where a block goes. Super I/O and monitor blocks match no branch here
  // and are handled after the loop, and an unknown name is passed over without an error.
  for (const auto &[name, bytes] : blocks) {
    if (const auto msr = number_after(name, kMsrPrefix, 16)) {
      // A register a device answers for is not a plain one.
      if (!board.msrs().has_device(*msr)) board.msrs().set(*msr, from_little_endian(bytes));
    } else if (const auto domain = number_after(name, kMailboxDomainPrefix, 10)) {
      // Compares the whole parsed number before it is narrowed to a byte, so 257 is not mistaken
      // for domain 1. A domain this board lacks is skipped.
      if (std::find(domains.begin(), domains.end(), *domain) != domains.end())
        mailbox.set_vf_record(static_cast<std::uint8_t>(*domain),
                              static_cast<std::uint32_t>(from_little_endian(bytes)));
    } else if (name == kMailboxGlobal) {
      mailbox.set_global_config(static_cast<std::uint32_t>(from_little_endian(bytes)));
    } else if (name == kMailboxAvx) {
      mailbox.set_avx_ratio_offset(static_cast<std::uint32_t>(from_little_endian(bytes)));
    } else if (const auto address = number_after(name, kSmbusPrefix, 16)) {
      // A block for an address with no device on this board is skipped, again before the number is
      // narrowed.
      if (std::find(addresses.begin(), addresses.end(), *address) == addresses.end()) continue;
      SmbusRegisterFile &device = devices.smbus().device(static_cast<std::uint8_t>(*address));
      for (std::size_t reg = 0; reg < bytes.size(); ++reg)
        device.set_reg(static_cast<std::uint8_t>(reg), bytes[reg]);
    } else if (const auto group = number_after(name, kGpioGroupPrefix, 10)) {
      restore_gpio_group(devices.chipset().gpio_pads(), static_cast<std::uint8_t>(*group), bytes);
    } else if (name == kGraphicsRatioLimit) {
      const std::uint8_t limit = bytes[0];
      // Goes in as a one-byte register write, which takes the offset within the graphics register
      // page, hence the subtraction of the page's base.
      devices.graphics_ratios().write(kGraphicsRatioLimitAddress - kGraphicsRegisterPage.base,
                                      std::span(&limit, 1));
    }
  }
  restore_super_io(blocks, devices.super_io());
  restore_monitor(blocks, devices.hardware_monitor());
}

// Gives the exact length a block of this name should have, or nothing for a name or number the
// format does not know. A new kind of block needs a branch here as well as in the capture and
// restore functions.
std::optional<std::size_t> register_block_size(std::string_view name) {
  if (number_after(name, kMsrPrefix, 16)) return kMsrSize;
  // Domains are kept as single bytes, so a larger number is not a valid name.
  if (const auto domain = number_after(name, kMailboxDomainPrefix, 10); domain && *domain <= 0xFF)
    return kWordSize;
  if (name == kMailboxGlobal || name == kMailboxAvx) return kWordSize;
  // SMBus addresses have 7 bits, which makes 0x7F the highest.
  if (const auto address = number_after(name, kSmbusPrefix, 16); address && *address <= 0x7F)
    return kRegisterFileSize;
  // The size depends on the group: one with 24 pads takes 96 bytes. The bound is tested first,
  // since the number is then used as an index.
  if (const auto group = number_after(name, kGpioGroupPrefix, 10); group && *group < kGpioGroups.size())
    return kWordSize * kGpioGroups[*group].pad_count;
  if (name == kSuperIoGlobal) return kSioFirstDeviceRegister;
  if (const auto device = number_after(name, kSuperIoDevicePrefix, 16);
      device && std::find(kSioDevices.begin(), kSioDevices.end(), *device) != kSioDevices.end())
    return kDeviceRegisters;
  if (name == kWatchdogTick) return kTickSize;
  if (const auto bank = number_after(name, kMonitorBankPrefix, 10); bank && *bank < kHwmBankCount)
    return kRegisterFileSize;
  if (name == kMonitorSelect || name == kGraphicsRatioLimit) return 1;
  return std::nullopt;
}

}  // namespace sim
