/*
 * Turns each entry of the access log into trace lines, possibly none. decode first compares the
 * global lock word with the one seen last, then picks the wording by the kind of access. Port
 * accesses go on to port(), which drops those the devices log themselves, hands others to the
 * trace whose range holds them and words the rest. Requests behind an SMI are read from RAM while
 * decoding, so entries must be decoded in order and before that RAM changes.
 */
#include "sim/trace/decoder.h"

#include <array>
#include <string>
#include <utility>

#include "sim/chipset/cmos.h"
#include "sim/chipset/smbus_controller.h"
#include "sim/devices/sensor_window/sensor_window.h"
#include "sim/devices/super_io/super_io.h"
#include "sim/devices/super_io/super_io_hwm.h"
#include "sim/firmware/acpi_table_image.h"
#include "sim/firmware/global_lock_owner.h"
#include "sim/firmware/pm1_block.h"
#include "sim/trace/chipset.h"
#include "sim/trace/memory.h"
#include "sim/trace/processor.h"
#include "sim/trace/sensor_window.h"

namespace sim {
namespace {

constexpr std::uint16_t kPostCodePort = 0x80;

// The ports whose devices log what they made of each access: the Super
// I/O chip's configuration space and hardware monitor, and CMOS RAM.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 3> kReportingDevicePorts{
    {{kSioIndexPort, kSioDataPort}, {kHwmIndexPort, kHwmDataPort}, {kCmosLowIndexPort, kCmosHighDataPort}}};
constexpr unsigned char kFirstPrintable = 0x20;

// A debug line as the library wrote it, without its line ending, and with
// any other control character as \xNN so that it stays one line.
std::string debug_text(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string line;
  for (const char character : text) {
    // Where char is signed, bytes from 0x80 up, as in UTF-8 text, would be negative and fall below
    // the limit; the cast keeps them out of the escapes.
    const auto byte = static_cast<unsigned char>(character);
    line += byte < kFirstPrintable ? "\\x" + hex(byte).substr(2) : std::string(1, character);
  }
  return line;
}

// One visitor of several lambdas, one for each kind of access.
template <typename... Lambdas>
struct Overloaded : Lambdas... {
  using Lambdas::operator()...;
};
// Lets Overloaded{...} take its template arguments from the lambdas it is given, whose types
// cannot be written out.
template <typename... Lambdas>
Overloaded(Lambdas...) -> Overloaded<Lambdas...>;

}  // namespace

// last_lock_word_ is read through the member lock_word_, which therefore must stay declared before
// it. This first reading is the starting point: a lock already held at construction gives no
// "acquired" line.
TraceDecoder::TraceDecoder(std::uint16_t smbus_base, RamReader ram, LockWordReader lock_word)
    : ram_(std::move(ram)), lock_word_(std::move(lock_word)), last_lock_word_(lock_word_()) {
  ports_.push_back({kSensorWindowBase, kSensorWindowLast, sensor_window_trace()});
  // The last port is part of the range, hence the -1: 32 ports from 0xEFA0 would end at 0xEFBF.
  ports_.push_back(
      {smbus_base, static_cast<std::uint16_t>(smbus_base + kSmbusIoSize - 1), smbus_trace(smbus_base)});
  ports_.push_back({kPmBase, static_cast<std::uint16_t>(kPmBase + kReleaseSignalOffset), pm1_trace(kPmBase)});
}

TraceDecoder::~TraceDecoder() = default;

TraceEvents TraceDecoder::decode(const Access &access) {
  TraceEvents events;
  // Comes before the access's own lines, because the word changed at some time between the last
  // access and this one's decoding.
  lock_change(events);
  const auto add = [&events](TraceEvent event) { events.push_back(std::move(event)); };
  // std::visit compiles only if some lambda accepts each kind of access, so a new kind in the log
  // needs its line here.
  std::visit(Overloaded{
                 [&](const PortRead &read) {
                   port({false, read.port, read.size, read.value}, events);
                 },
                 [&](const PortWrite &write) {
                   port({true, write.port, write.size, write.value}, events);
                 },
                 [&](const SmiWrite &smi) { add(describe_smi(smi, ram_)); },
                 [&](const MsrRead &read) { add(describe_msr_read(read)); },
                 [&](const MsrWrite &write) { add(describe_msr_write(write)); },
                 [&](const CpuidRead &read) { add(describe_cpuid(read)); },
                 [&](const MemoryMap &map) { add(describe_map(map)); },
                 [&](const MemoryUnmap &unmap) { add(describe_unmap(unmap)); },
                 [&](const MemoryAllocate &allocate) { add(describe_allocate(allocate)); },
                 [&](const MemoryFree &free) { add(describe_free(free)); },
                 [&](const SleepCall &sleep) {
                   add({"sleep", std::to_string(sleep.milliseconds) + " ms"});
                 },
                 [&](const DebugLine &line) {
                   add({"debug", debug_text(line.text)});
                 },
                 [&](const ProgressCall &call) {
                   add({"progress", "callback " + hex(call.callback, 8)});
                 },
                 [&](const DeviceEvent &event) {
                   add({event.device, event.text});
                 },
                 [&](const Fault &fault) {
                   add({"fault", fault.what});
                 },
                 [&](const BoardReset &reset) {
                   add({"reset", std::string(reset_cause_text(reset.cause)) + " reset at " +
                                     std::to_string(reset.time_ms) + " ms"});
                 },
             },
             access);
  return events;
}

// Compares only two readings, so a lock taken and let go between them leaves no line. In ACPI's
// layout, with pending as bit 0 and owned as bit 1, 0 to 2 reads as acquired, 2 to 3 as pending
// and 3 to 0 as released.
void TraceDecoder::lock_change(TraceEvents &events) {
  const std::optional<std::uint32_t> word = lock_word_();
  // Without a word on either side there is nothing to compare. The new reading is still kept, so
  // the first word after a gap only sets a new starting point.
  if (!word || !last_lock_word_ || *word == *last_lock_word_) {
    last_lock_word_ = word;
    return;
  }
  const bool owned = (*word & kGlobalLockOwned) != 0;
  if (owned != ((*last_lock_word_ & kGlobalLockOwned) != 0)) {
    events.push_back({"lock", std::string(owned ? "global lock acquired" : "global lock released") +
                                  " (word " + hex(*word) + ")"});
  } else {
    events.push_back(
        {"lock", "global lock word " + hex(*word) + ((*word & kGlobalLockPending) ? " (pending)" : "")});
  }
  last_lock_word_ = word;
}

void TraceDecoder::port(const PortAccess &access, TraceEvents &events) {
  // These accesses end here because their devices' own events tell of them; a line here would
  // report them twice. Both ends count, and so does any port between them.
  for (const auto &[first, last] : kReportingDevicePorts) {
    if (access.port >= first && access.port <= last) return;
  }
  for (PortRange &range : ports_) {
    // Only the access's first port is compared, so a wide access that starts below a range is not
    // handed to it. The first range that fits wins, in the constructor's order.
    if (access.port >= range.first && access.port <= range.last) {
      range.trace->describe(access, events);
      return;
    }
  }
  const std::string value = (access.write ? " <- " : " = ") + hex(access.value, access.size * 2);
  // Only writes to the command and POST code ports have a wording of their own; reads of them fall
  // through to the plain port line.
  if (access.port == kSmiCommandPort && access.write) {
    // A plain port write carries no processor registers, unlike the SmiWrite entries in decode, so
    // only the command byte and RAM are passed on.
    events.push_back(describe_smi_command(static_cast<std::uint8_t>(access.value), ram_));
  } else if (access.port == kPostCodePort && access.write) {
    events.push_back({"post", "code " + hex(access.value)});
  } else {
    events.push_back({"port", std::string(access.write ? "write " : "read ") + hex(access.port, 4) + value});
  }
}

}  // namespace sim
