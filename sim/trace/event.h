// One line of the decoded trace: the device an access reached, as a bus
// analyser names it, and what the access did there in its terms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/base/hex.h"

namespace sim {

struct TraceEvent {
  std::string device;  // "sio", "smbus", "msr", "map", "lock", ...
  std::string text;
  bool operator==(const TraceEvent &) const = default;
};

using TraceEvents = std::vector<TraceEvent>;

// How a port access reached a device.
struct PortAccess {
  bool write = false;
  std::uint16_t port = 0;
  std::uint8_t size = 0;
  std::uint32_t value = 0;
};

// A device's side of the trace: it follows the accesses to its ports (an
// index written, then the data) and says what each did.
class PortTrace {
 public:
  virtual ~PortTrace() = default;
  virtual void describe(const PortAccess &access, TraceEvents &events) = 0;
};

}  // namespace sim
