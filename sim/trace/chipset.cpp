#include "sim/trace/chipset.h"

#include <array>
#include <optional>
#include <string>

#include "sim/base/byte_words.h"
#include "sim/chipset/cmos.h"
#include "sim/chipset/smbus_controller.h"
#include "sim/devices/smbus/rail_controller.h"
#include "sim/devices/smbus/voltage_regulator.h"
#include "sim/firmware/pm1_block.h"

namespace sim {
namespace {

std::string access_text(const PortAccess &access) { return std::string(access.write ? "write " : "read "); }

std::string value_text(const PortAccess &access) {
  return (access.write ? " <- " : " = ") + hex(access.value, access.size * 2);
}

class CmosTrace : public PortTrace {
 public:
  void describe(const PortAccess &access, TraceEvents &events) override {
    const bool high = access.port >= kCmosHighIndexPort;
    std::uint8_t &index = high ? high_index_ : low_index_;
    const bool index_port = access.port == kCmosLowIndexPort || access.port == kCmosHighIndexPort;
    if (index_port) {
      if (access.write) index = static_cast<std::uint8_t>(access.value);
      events.push_back({"cmos", (access.write ? "index " : "read index ") + hex(access.value) +
                                    (high ? " (high bank)" : "")});
      return;
    }
    events.push_back(
        {"cmos", access_text(access) + (high ? "high " : "") + "index " + hex(index) + value_text(access)});
  }

 private:
  std::uint8_t low_index_ = 0;
  std::uint8_t high_index_ = 0;
};

// By offset; the controller's other registers have no name here.
const std::array<const char *, kSmbusAuxControl + 1> kSmbusRegisterNames{
    "host status", nullptr,       "host control", "host command", "transmit slave address",
    "host data 0", "host data 1", "block data",   nullptr,        nullptr,
    nullptr,       nullptr,       nullptr,        "aux control"};

std::string smbus_register_name(std::uint8_t offset) {
  if (offset < kSmbusRegisterNames.size() && kSmbusRegisterNames[offset] != nullptr)
    return kSmbusRegisterNames[offset];
  return "reg " + hex(offset);
}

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

std::string protocol_name(std::uint8_t control) {
  switch (control & kSmbusProtocolMask) {
    case kSmbusByteProtocol:
      return "byte";
    case kSmbusByteDataProtocol:
      return "byte data";
    case kSmbusWordDataProtocol:
      return "word data";
    case kSmbusBlockProtocol:
      return "block";
    default:
      return "quick";
  }
}

// The result a finished transfer's status gives.
std::string result_text(std::uint8_t status) {
  if (status & kSmbusDeviceError) return "device error";
  if (status & kSmbusBusError) return "bus error";
  if (status & kSmbusFailed) return "failed";
  return "ok";
}

// The devices on the board's bus, by 7-bit address.
const std::array<std::pair<std::uint8_t, const char *>, 3> kSmbusDevices{
    {{kRailControllerAddress, "rail controller"},
     {kRegulatorVariant0Address, "voltage regulator"},
     {kRegulatorVariant1Address, "voltage regulator"}}};

std::string smbus_address_text(std::uint8_t address) {
  for (const auto &[known, name] : kSmbusDevices) {
    if (known == address) return hex(address) + " (" + name + ")";
  }
  return hex(address);
}

class SmbusTrace : public PortTrace {
 public:
  explicit SmbusTrace(std::uint16_t base) : base_(base) {}

  void describe(const PortAccess &access, TraceEvents &events) override {
    const auto offset = static_cast<std::uint8_t>(access.port - base_);
    const auto byte = static_cast<std::uint8_t>(access.value);
    std::string text = access_text(access) + smbus_register_name(offset) + value_text(access);
    if (offset == kSmbusHostStatus) text += (access.write ? " clears" : "") + status_bits(byte);
    events.push_back({"smbus", text});
    if (access.write) {
      written(offset, byte);
    } else {
      read(offset, byte, events);
    }
  }

 private:
  struct Transaction {
    std::uint8_t address = 0;
    bool reading = false;
    std::uint8_t command = 0;
    std::uint8_t control = 0;
    std::uint16_t data = 0;
    std::string result{};
    bool finished = false;
  };

  void written(std::uint8_t offset, std::uint8_t byte) {
    registers_[offset] = byte;
    if (offset == kSmbusHostControl && (byte & kSmbusStart)) {
      running_ = Transaction{.address = static_cast<std::uint8_t>(registers_[kSmbusSlaveAddress] >> 1),
                             .reading = (registers_[kSmbusSlaveAddress] & 1) != 0,
                             .command = registers_[kSmbusHostCommand],
                             .control = byte,
                             .data = static_cast<std::uint16_t>(registers_[kSmbusHostData0] |
                                                                registers_[kSmbusHostData1] << kBitsPerByte)};
    }
  }

  void read(std::uint8_t offset, std::uint8_t byte, TraceEvents &events) {
    if (!running_) return;
    Transaction &transaction = *running_;
    if (offset == kSmbusHostStatus && !transaction.finished && !(byte & kSmbusBusy) &&
        (byte & (kSmbusInterrupt | kSmbusDeviceError | kSmbusBusError | kSmbusFailed))) {
      transaction.finished = true;
      transaction.result = result_text(byte);
      // A read's value is reported once software has read it.
      if (!transaction.reading || transaction.result != "ok" || !carries_data(transaction)) report(events);
      return;
    }
    if (!transaction.finished || !transaction.reading) return;
    const bool word = (transaction.control & kSmbusProtocolMask) == kSmbusWordDataProtocol;
    if (offset == kSmbusHostData0) {
      transaction.data = byte;
      if (!word) report(events);
    } else if (offset == kSmbusHostData1 && word) {
      transaction.data = static_cast<std::uint16_t>(transaction.data | byte << kBitsPerByte);
      report(events);
    }
  }

  static bool carries_data(const Transaction &transaction) {
    const std::uint8_t protocol = transaction.control & kSmbusProtocolMask;
    return protocol == kSmbusByteProtocol || protocol == kSmbusByteDataProtocol ||
           protocol == kSmbusWordDataProtocol;
  }

  void report(TraceEvents &events) {
    const Transaction &transaction = *running_;
    const bool word = (transaction.control & kSmbusProtocolMask) == kSmbusWordDataProtocol;
    std::string text = "transaction " + std::string(transaction.reading ? "read " : "write ") +
                       protocol_name(transaction.control) + " address " +
                       smbus_address_text(transaction.address) + " register " + hex(transaction.command);
    if (carries_data(transaction) && (transaction.result == "ok" || !transaction.reading))
      text += " value " + hex(transaction.data, word ? 4 : 2);
    events.push_back({"smbus", text + ": " + transaction.result});
    running_.reset();
  }

  std::uint16_t base_;
  std::array<std::uint8_t, kSmbusIoSize> registers_{};
  std::optional<Transaction> running_;
};

class Pm1Trace : public PortTrace {
 public:
  explicit Pm1Trace(std::uint16_t base) : base_(base) {}

  void describe(const PortAccess &access, TraceEvents &events) override {
    const std::uint16_t offset = access.port - base_;
    std::string name = offset == kReleaseSignalOffset ? "release signal"
                       : offset < 2                   ? "PM1 status"
                                                      : "PM1 enable";
    if (access.size == 4 && offset == 0) name = "PM1 status and enable";
    events.push_back({"pm1", access_text(access) + name + value_text(access)});
  }

 private:
  std::uint16_t base_;
};

}  // namespace

std::unique_ptr<PortTrace> cmos_trace() { return std::make_unique<CmosTrace>(); }
std::unique_ptr<PortTrace> smbus_trace(std::uint16_t base) { return std::make_unique<SmbusTrace>(base); }
std::unique_ptr<PortTrace> pm1_trace(std::uint16_t base) { return std::make_unique<Pm1Trace>(base); }

}  // namespace sim
