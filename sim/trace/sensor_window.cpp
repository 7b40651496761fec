/*
 * Describes accesses to the sensor window's ports as trace events, naming the reading behind each
 * offset it knows. The factory hands out an object that works through the PortTrace interface and
 * keeps no state, so events may be described in whatever order they come.
 */
#include "sim/trace/sensor_window.h"

#include <map>
#include <string>

#include "sim/devices/sensor_window/sensor_window.h"
#include "sim/devices/sensor_window/sensor_window_model.h"

namespace sim {
namespace {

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
    // The offset is the port's distance from the window's base, kept to one byte: port 0xA10 with
    // a base of 0xA00 gives 0x10.
    const auto offset = static_cast<std::uint8_t>(access.port - kSensorWindowBase);
    // Only the first byte's offset is looked up, so a wider access is named after the reading it
    // starts at.
    const auto name = kReadingNames.find(offset);
    std::string text = std::string(access.write ? "write " : "read ") + hex(offset);
    if (name != kReadingNames.end()) text += std::string(" (") + name->second + ")";
    // Two hex digits for each byte accessed: a two-byte read shows four.
    text += (access.write ? " <- " : " = ") + hex(access.value, access.size * 2);
    if (access.write) text += " (read-only, ignored)";
    events.push_back({"sensors", text});
  }
};

}  // namespace

std::unique_ptr<PortTrace> sensor_window_trace() { return std::make_unique<SensorWindowTrace>(); }

}  // namespace sim
