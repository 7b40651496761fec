/*
 * Puts accesses to the SMBus host controller's and the PM1 block's ports into words. Each trace
 * object holds only its base port: it takes the access's offset from that base, looks up the
 * register's name and joins direction, name and value into one event. An access to the SMBus
 * status register also gets its bits spelled out. Callers see both classes only as PortTrace,
 * through the two functions at the end.
 */
#include "sim/trace/chipset.h"

#include <array>
#include <map>
#include <string>

#include "sim/chipset/smbus_controller.h"
#include "sim/firmware/pm1_block.h"

namespace sim {
namespace {

std::string access_text(const PortAccess &access) { return std::string(access.write ? "write " : "read "); }

// Two digits for each byte of the access: a two-byte read of 0x1F gives " = 0x001F".
std::string value_text(const PortAccess &access) {
  return (access.write ? " <- " : " = ") + hex(access.value, access.size * 2);
}

// By offset; the controller's other registers have no name here.
const std::map<std::uint8_t, const char *> kSmbusRegisterNames{
    {kSmbusHostStatus, "host status"},   {kSmbusHostControl, "host control"},
    {kSmbusHostCommand, "host command"}, {kSmbusSlaveAddress, "transmit slave address"},
    {kSmbusHostData0, "host data 0"},    {kSmbusHostData1, "host data 1"},
    {kSmbusBlockData, "block data"},     {kSmbusAuxControl, "aux control"},
};

std::string smbus_register_name(std::uint8_t offset) {
  const auto name = kSmbusRegisterNames.find(offset);
  return name == kSmbusRegisterNames.end() ? "reg " + hex(offset) : name->second;
}

// Names the set bits in the table's order, as in " (busy, failed)". A status with none of the
// listed bits set, zero among them, reads " (idle)".
std::string status_bits(std::uint8_t status) {
  static constexpr std::array<std::pair<std::uint8_t, const char *>, 7> kBits{
      {{kSmbusBusy, "busy"},
       {kSmbusInterrupt, "done"},
       {kSmbusDeviceError, "device error"},
       {kSmbusBusError, "bus error"},
       {kSmbusFailed, "failed"},
       {kSmbusInUse, "in use"},
       {kSmbusByteDone, "byte done"}}};
  std::string text;
  for (const auto &[bit, name] : kBits) {
    if (status & bit) text += (text.empty() ? "" : ", ") + std::string(name);
  }
  return " (" + (text.empty() ? std::string("idle") : text) + ")";
}

class SmbusTrace : public PortTrace {
 public:
  explicit SmbusTrace(std::uint16_t base) : base_(base) {}

  void describe(const PortAccess &access, TraceEvents &events) override {
    // Holds only for a port at or above the base; the decoder's range test sees to that.
    const auto offset = static_cast<std::uint8_t>(access.port - base_);
    const auto byte = static_cast<std::uint8_t>(access.value);
    std::string text = access_text(access) + smbus_register_name(offset) + value_text(access);
    // The status register's event bits are cleared by writing ones to them, so on a write the set
    // bits are named as those being cleared, not as the controller's state.
    if (offset == kSmbusHostStatus) text += (access.write ? " clears" : "") + status_bits(byte);
    events.push_back({"smbus", text});
  }

 private:
  std::uint16_t base_;
};

class Pm1Trace : public PortTrace {
 public:
  explicit Pm1Trace(std::uint16_t base) : base_(base) {}

  void describe(const PortAccess &access, TraceEvents &events) override {
    events.push_back({"pm1", access_text(access) + pm1_register_name(access.port - base_, access.size) +
                                 value_text(access)});
  }

 private:
  std::uint16_t base_;
};

}  // namespace

std::unique_ptr<PortTrace> smbus_trace(std::uint16_t base) { return std::make_unique<SmbusTrace>(base); }
std::unique_ptr<PortTrace> pm1_trace(std::uint16_t base) { return std::make_unique<Pm1Trace>(base); }

}  // namespace sim
