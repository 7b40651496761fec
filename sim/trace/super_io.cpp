/*
 * Follows the Super I/O chip's index and data ports and turns each access into an event that names
 * the register behind it. A data access says nothing of its register, so the configuration and
 * monitor traces remember the last index and the selected device or bank from earlier writes. They
 * must therefore see the accesses in order and from the start. The sensor window maps its ports
 * directly and needs no such memory.
 */
#include "sim/trace/super_io.h"

#include <map>
#include <string>
#include <utility>

#include "sim/devices/sensor_window/sensor_window.h"
#include "sim/devices/sensor_window/sensor_window_model.h"
#include "sim/devices/super_io/fan_headers.h"
#include "sim/devices/super_io/super_io.h"
#include "sim/devices/super_io/super_io_hwm.h"
#include "sim/devices/super_io/super_io_registers.h"
#include "sim/devices/super_io/super_io_watchdog.h"

namespace sim {
namespace {

// Stands in the device half of the table's key for registers that belong to no logical device.
constexpr std::uint8_t kNoDevice = 0xFF;

// Names of the registers the board's software uses, by logical device
// (kNoDevice for the global ones).
const std::map<std::pair<std::uint8_t, std::uint8_t>, const char *> kSioRegisterNames{
    {{kNoDevice, kSioDeviceSelectRegister}, "logical device select"},
    {{kNoDevice, kSioChipIdHighRegister}, "chip id high"},
    {{kNoDevice, kSioChipIdLowRegister}, "chip id low"},
    {{kSioWatchdogDevice, kSioWatchdogActivateRegister}, "watchdog activate"},
    {{kSioWatchdogDevice, kSioWatchdogCountRegister}, "watchdog count"},
    {{kSioWatchdogOutputDevice, kSioWatchdogOutputRegister}, "watchdog output"},
};

std::string register_text(std::uint8_t device, std::uint8_t reg) {
  // Registers below the first device register are the same whichever logical device is selected,
  // so the text leaves the device out and the lookup uses kNoDevice.
  const bool global = reg < kSioFirstDeviceRegister;
  std::string text = global ? "reg " + hex(reg) : "ldn " + hex(device) + " reg " + hex(reg);
  const auto name = kSioRegisterNames.find({global ? kNoDevice : device, reg});
  if (name != kSioRegisterNames.end()) text += std::string(" (") + name->second + ")";
  return text;
}

// Mirrors the chip's configuration state: whether configuration mode is on, which index was
// written last and which logical device is selected.
class SuperIoConfigTrace : public PortTrace {
 public:
  void describe(const PortAccess &access, TraceEvents &events) override {
    const auto byte = static_cast<std::uint8_t>(access.value);
    if (access.port == kSioIndexPort) {
      index_port(access, byte, events);
    } else if (!configuring_) {
      events.push_back({"sio", std::string(access.write ? "write " : "read ") + hex(byte) +
                                   " outside configuration mode (ignored)"});
    } else {
      // A write through the device select index changes the device before later accesses are
      // described, so these are named under the new one.
      if (access.write && index_ == kSioDeviceSelectRegister) device_ = byte;
      events.push_back({"sio", std::string(access.write ? "write " : "read ") +
                                   register_text(device_, index_) + (access.write ? " <- " : " = ") +
                                   hex(byte)});
    }
  }

 private:
  void index_port(const PortAccess &access, std::uint8_t byte, TraceEvents &events) {
    if (!access.write) {
      events.push_back({"sio", "read index port " + hex(byte)});
      return;
    }
    // Two entry keys written to the index port turn configuration mode on; the first only counts.
    // Once the mode is on, the same byte is an ordinary index and falls through.
    if (byte == kSioEntryKey && !configuring_) {
      configuring_ = ++keys_ == 2;
      events.push_back({"sio", configuring_ ? "entry key: configuration mode" : "entry key"});
      return;
    }
    // Another byte breaks the sequence, so key, other byte, key does not enter the mode. The exit
    // key passes here too, and entering again takes two fresh keys.
    keys_ = 0;
    if (byte == kSioExitKey && configuring_) {
      configuring_ = false;
      events.push_back({"sio", "exit key: configuration mode left"});
      return;
    }
    // Only the index is remembered here; the register's value shows up with the data port access
    // that follows.
    index_ = byte;
    events.push_back({"sio", "index " + register_text(device_, byte)});
  }

  bool configuring_ = false;
  // Entry keys counted so far, not the keys of the current mode: it stays at 2 after entry until
  // the next index write.
  unsigned keys_ = 0;
  std::uint8_t index_ = 0;
  std::uint8_t device_ = 0;
};

// Remembers the index and the bank, since a monitor register is identified by both.
class HardwareMonitorTrace : public PortTrace {
 public:
  void describe(const PortAccess &access, TraceEvents &events) override {
    const auto byte = static_cast<std::uint8_t>(access.value);
    if (access.port == kHwmIndexPort) {
      // Reading the index port reports its value but leaves the remembered index alone.
      if (access.write) index_ = byte;
      events.push_back({"hwm", (access.write ? "index " : "read index ") + hex(byte)});
      return;
    }
    // Only a write through the bank select index changes the bank. After bank 2 has been selected,
    // index 0x10 and a data read are shown as bank 2, register 0x10.
    if (access.write && index_ == kHwmBankSelectRegister) bank_ = byte & kHwmBankMask;
    // The bank select register is shown without a bank, as it is the one that chooses it.
    const std::string where = index_ == kHwmBankSelectRegister
                                  ? "bank select"
                                  : "bank " + std::to_string(bank_) + " reg " + hex(index_);
    events.push_back({"hwm", std::string(access.write ? "write " : "read ") + where +
                                 (access.write ? " <- " : " = ") + hex(byte)});
  }

 private:
  std::uint8_t index_ = 0;
  unsigned bank_ = 0;
};

// The readings of the window, by the offset of their (first) byte.
const std::map<std::uint8_t, const char *> kReadingNames{
    {kCpuTemperatureOffset, "CPU temperature"},
    {kCpuPackageTemperatureOffset, "CPU package temperature"},
    {kBoardTemperatureOffset, "board temperature"},
    {kCpuFanOffset, "CPU fan high"},
    {kCpuFanOffset + 1, "CPU fan low"},
    {kCpuOptFanOffset, "CPU OPT fan high"},
    {kCpuOptFanOffset + 1, "CPU OPT fan low"},
    {kChassisFan1Offset, "chassis fan 1 high"},
    {kChassisFan1Offset + 1, "chassis fan 1 low"},
    {kChassisFan2Offset, "chassis fan 2 high"},
    {kChassisFan2Offset + 1, "chassis fan 2 low"},
    {kCoreVoltageOffset, "core voltage"},
    {kPlus12VoltOffset, "+12V"},
    {kPlus5VoltOffset, "+5V"},
    {kPlus3Point3VoltOffset, "+3.3V"},
    {kDramVoltageOffset, "DRAM voltage"},
};

class SensorWindowTrace : public PortTrace {
 public:
  void describe(const PortAccess &access, TraceEvents &events) override {
    // The distance from the window's base is the key of the name table, so no index port is
    // involved.
    const auto offset = static_cast<std::uint8_t>(access.port - kSensorWindowBase);
    const auto name = kReadingNames.find(offset);
    std::string text = std::string(access.write ? "write " : "read ") + hex(offset);
    if (name != kReadingNames.end()) text += std::string(" (") + name->second + ")";
    // The value's width follows the access size, two digits a byte, so leading zeros show how much
    // was read.
    text += (access.write ? " <- " : " = ") + hex(access.value, access.size * 2);
    if (access.write) text += " (read-only, ignored)";
    events.push_back({"sensors", text});
  }
};

}  // namespace

// Each call gives a new object that starts outside configuration mode, with index and device at
// zero.
std::unique_ptr<PortTrace> super_io_config_trace() { return std::make_unique<SuperIoConfigTrace>(); }
std::unique_ptr<PortTrace> hardware_monitor_trace() { return std::make_unique<HardwareMonitorTrace>(); }
std::unique_ptr<PortTrace> sensor_window_trace() { return std::make_unique<SensorWindowTrace>(); }

}  // namespace sim
