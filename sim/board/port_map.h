// Where the board's devices and firmware sit in the I/O port space. The
// SMBus controller's ports, which a board file may move, lie apart from all
// of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/base/hex.h"
#include "sim/chipset/cmos.h"
#include "sim/devices/sensor_window/sensor_window.h"
#include "sim/devices/super_io/super_io.h"
#include "sim/devices/super_io/super_io_hwm.h"
#include "sim/firmware/acpi_table_image.h"
#include "sim/firmware/pm1_block.h"

namespace sim {

struct PortRange {
  std::uint16_t first;
  std::uint16_t last;
};

struct PlacedPorts {
  std::string_view name;
  PortRange ports;
};

inline constexpr std::array kPlacedPorts{
    PlacedPorts{"the Super I/O chip", {kSioIndexPort, kSioDataPort}},
    PlacedPorts{"the CMOS", {kCmosLowIndexPort, kCmosHighDataPort}},
    PlacedPorts{"the SMI command port", {kSmiCommandPort, kSmiCommandPort}},
    PlacedPorts{"the hardware monitor", {kHwmIndexPort, kHwmDataPort}},
    PlacedPorts{"the sensor window", {kSensorWindowBase, kSensorWindowLast}},
    PlacedPorts{"the PM1 block", {kPmBase, kPmBase + kPm1BlockLength - 1}},
    PlacedPorts{"the global lock's release port",
                {kPmBase + kReleaseSignalOffset, kPmBase + kReleaseSignalOffset}},
};

// "0x70 to 0x73": the range's first and last port.
inline std::string port_range_text(const PortRange &ports) {
  return hex(ports.first) + " to " + hex(ports.last);
}

}  // namespace sim
