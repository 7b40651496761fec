// Decodes the board's access log as a bus analyser would: each access
// becomes a line naming the device it reached and what it did there, in
// that device's terms (sensor_window.h, chipset.h, processor.h,
// firmware.h, memory.h), and each event a device logged (what it decided:
// the Super I/O chip's keys and registers, the SMBus transfers, the CMOS
// and hardware-monitor registers reached) is a line as it stands; the
// accesses those devices report on have no line of their own. The decoder
// keeps no device's state. It watches the global lock word, which the
// library changes through its own mapping, and reports each time the lock
// is taken or let go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sim/core/access_log.h"
#include "sim/trace/event.h"
#include "sim/trace/firmware.h"

namespace sim {

// The global lock word as it stands, or none on a board without firmware.
using LockWordReader = std::function<std::optional<std::uint32_t>()>;

class TraceDecoder {
 public:
  TraceDecoder(std::uint16_t smbus_base, RamReader ram, LockWordReader lock_word);
  ~TraceDecoder();
  TraceDecoder(const TraceDecoder &) = delete;
  TraceDecoder &operator=(const TraceDecoder &) = delete;

  // The lines of one access, after any change of the global lock since the last.
  TraceEvents decode(const Access &access);

 private:
  struct PortRange {
    std::uint16_t first;
    std::uint16_t last;
    std::unique_ptr<PortTrace> trace;
  };

  void lock_change(TraceEvents &events);
  void port(const PortAccess &access, TraceEvents &events);

  RamReader ram_;
  LockWordReader lock_word_;
  std::optional<std::uint32_t> last_lock_word_;
  std::vector<PortRange> ports_;
};

}  // namespace sim
