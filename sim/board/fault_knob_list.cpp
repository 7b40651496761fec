/*
 * Builds a list of named faults, each with a function that puts it on a running board and, for
 * many of them, one that takes it off again. Faults that BoardKnobs has a field for go through
 * described(), which fills in a fresh BoardKnobs and hands it to apply_knobs; the rest call the
 * mailbox, the global lock or the sensor window directly. The closures stored in the list outlive
 * the functions that build it, so they hold their values by copy.
 */
#include "sim/board/fault_knob_list.h"

#include "sim/board/board_knobs.h"
#include "sim/devices/sensor_window/sensor_window_model.h"

namespace sim {
namespace {

// The SMBus devices the libraries reach: the DRAM rail controller and the
// voltage regulator.
constexpr std::uint8_t kFaultedSmbusDevices[] = {0x10, 0x20};
// The counted requests a knob refuses: the first few of a call.
constexpr unsigned kCountedRequests[] = {1, 2, 3};
constexpr std::uint8_t kWatchdogSeconds = 5;
constexpr unsigned kMailboxBusyReads = 3;
constexpr std::uint8_t kPinnedReading = 0xFF;
// What the variable service answers every request with.
constexpr std::uint8_t kRefusedVariableStatus = 0x82;

// Splits the byte into its high and low half and looks each up as a digit, so the result has two
// digits even for small values: 0x20 gives "0x20" and 5 gives "0x05".
std::string hex_byte(std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[value >> 4] + kDigits[value & 0xF];
}

// A knob a board file can set, applied to the running board as one is.
FaultKnob described(std::string name, const std::function<void(BoardKnobs &)> &describe,
                    std::function<void(Board &)> heal = {}) {
  // The description runs here, once, on a BoardKnobs at its defaults, so only what it sets differs
  // from a board as shipped. Because it has finished before this function returns, callers may let
  // it capture loop variables by reference; a heal function is kept for later and may not.
  BoardKnobs knobs;
  describe(knobs);
  // The filled-in knobs are copied into the stored function, so it can be applied to several
  // boards. It passes a default Scenario, not the one the board was built from.
  return {std::move(name), [knobs](Board &board) { apply_knobs(knobs, Scenario{}, board); }, std::move(heal)};
}

void let_the_clock_run(Board &board) { board.clock().advance(kFaultHoldTicks); }
// A counted knob that the call did not reach is not left for the next.
void forget_counted(Board &board) { board.faults().clear_counted(); }
// Serves the erase knobs and the write knobs alike: a numbered failure that the call never got as
// far as would otherwise hit a later request.
void forget_failing_flash_requests(Board &board) {
  board.firmware().flash_service().forget_failing_requests();
}
void forget_refused_chunks(Board &board) { board.firmware().capsule_service().forget_refused_chunks(); }

void add_memory_knobs(std::vector<FaultKnob> &knobs) {
  for (unsigned n : kCountedRequests) {
    // Each number becomes a knob of its own that refuses a single request: for n = 2 the list of
    // failing mappings is {2}, and the first and third mappings are not in it.
    knobs.push_back(described(
        "mapping " + std::to_string(n) + " refused", [&](BoardKnobs &file) { file.failing_mappings = {n}; },
        forget_counted));
    knobs.push_back(described(
        "allocation " + std::to_string(n) + " refused",
        [&](BoardKnobs &file) { file.failing_allocations = {n}; }, forget_counted));
  }
}

void add_smbus_knobs(std::vector<FaultKnob> &knobs) {
  for (std::uint8_t address : kFaultedSmbusDevices) {
    // The heal function captures the address by copy, since it runs long after this loop has
    // ended, and it clears the fault for this one device.
    knobs.push_back(described(
        "SMBus device " + hex_byte(address) + " errs",
        [&](BoardKnobs &file) { file.smbus_device_errors = {address}; },
        [address](Board &board) { board.devices().smbus().set_naks(address, false); }));
    knobs.push_back(described("SMBus device " + hex_byte(address) + " silent",
                              [&](BoardKnobs &file) { file.smbus_silent_devices = {address}; }));
    // Changes the knob pushed just before, so it has to stay directly behind that push_back.
    // described() leaves recovers at true and has no parameter for it.
    knobs.back().recovers = false;
  }
  knobs.push_back(described(
      "SMBus bus error", [&](BoardKnobs &file) { file.smbus_bus_error = true; },
      [](Board &board) { board.devices().smbus().set_bus_error(false); }));
  knobs.push_back(
      described("SMBus transfers hang", [&](BoardKnobs &file) { file.smbus_transfers_hang = true; }));
  knobs.back().recovers = false;
  // The hold is timed on the board's clock, so healing does not release the semaphore itself but
  // moves the clock on by the full length of the hold.
  knobs.push_back(described(
      "SMBus semaphore held", [&](BoardKnobs &file) { file.smbus_semaphore.milliseconds = kFaultHoldTicks; },
      let_the_clock_run));
}

void add_processor_knobs(std::vector<FaultKnob> &knobs) {
  knobs.push_back(described(
      "overclocking mailbox stuck busy", [&](BoardKnobs &file) { file.oc_mailbox_stuck_busy = true; },
      [](Board &board) { board.oc_mailbox().set_stuck_busy(false); }));
  // BoardKnobs can only make the mailbox busy for good, so this limited fault is set on the
  // mailbox itself. Healing puts the count back to 0, in case the call read the mailbox fewer than
  // three times.
  knobs.push_back({"overclocking mailbox busy for three reads",
                   [](Board &board) { board.oc_mailbox().set_busy_reads(kMailboxBusyReads); },
                   [](Board &board) { board.oc_mailbox().set_busy_reads(0); }});
  // Named pairs, not structured bindings: the lambdas capture their parts.
  for (const auto &named : {std::pair{"data", OcReadBackDifference::kData},
                            {"command", OcReadBackDifference::kCommand},
                            {"data and command", OcReadBackDifference::kBoth}}) {
    const char *name = named.first;
    // A copy of the enumerator, which the stored function captures by value; the pairs of the loop
    // are gone by the time it runs.
    const OcReadBackDifference difference = named.second;
    knobs.push_back(
        {std::string("overclocking mailbox read-back differs in ") + name,
         [difference](Board &board) { board.oc_mailbox().set_read_back_difference(difference); },
         [](Board &board) { board.oc_mailbox().set_read_back_difference(OcReadBackDifference::kNone); }});
  }
}

void add_firmware_knobs(std::vector<FaultKnob> &knobs) {
  knobs.push_back(described(
      "global lock held by the firmware",
      [&](BoardKnobs &file) { file.global_lock.milliseconds = kFaultHoldTicks; }, let_the_clock_run));
  // The firmware holds the lock and another agent waits for it.
  knobs.push_back({"global lock held with its pending bit set",
                   [](Board &board) {
                     // Taken for the same time as the plain global lock knob above, so the same
                     // advance of the clock outlasts the hold.
                     board.firmware().global_lock().take(kFaultHoldTicks);
                     board.firmware().global_lock().set_pending();
                   },
                   let_the_clock_run});
  // Adds three knobs for each number, which places erase 1, write 1 and chunk 1 ahead of erase 2
  // in the list.
  for (unsigned n : kCountedRequests) {
    knobs.push_back(described(
        "flash erase " + std::to_string(n) + " fails", [&](BoardKnobs &file) { file.failing_erases = {n}; },
        forget_failing_flash_requests));
    knobs.push_back(described(
        "flash write " + std::to_string(n) + " fails", [&](BoardKnobs &file) { file.failing_writes = {n}; },
        forget_failing_flash_requests));
    knobs.push_back(described(
        "capsule chunk " + std::to_string(n) + " refused",
        [&](BoardKnobs &file) { file.refused_chunks = {n}; }, forget_refused_chunks));
  }
  knobs.push_back(described(
      "flash requests unanswered", [&](BoardKnobs &file) { file.flash_requests_unanswered = true; },
      [](Board &board) { board.firmware().flash_service().set_unanswered(false); }));
  knobs.push_back(described(
      "capsule methods refused", [&](BoardKnobs &file) { file.methods_refused = true; },
      [](Board &board) { board.firmware().capsule_service().accept_methods(); }));
  // Healing sets the status to 0, the value with which the service answers requests again.
  knobs.push_back(described(
      "variable requests refused",
      [&](BoardKnobs &file) { file.variable_service_status = kRefusedVariableStatus; },
      [](Board &board) { board.firmware().variable_service().fail_requests(0); }));
}

void add_device_knobs(std::vector<FaultKnob> &knobs) {
  for (const auto &named :
       {std::pair{"CPU", FanHeader::kCpu}, {"SYS", FanHeader::kSys}, {"AUX1", FanHeader::kAux1}}) {
    const char *name = named.first;
    const FanHeader header = named.second;
    // Comparing the one header with all three sets exactly one flag: for kSys the CPU flag is
    // false, the SYS flag true and the AUX1 flag false. A new header needs a line here as well as
    // an entry in the loop.
    const auto stalled = [header](BoardKnobs &file) {
      file.cpu_fan_stalled = header == FanHeader::kCpu;
      file.sys_fan_stalled = header == FanHeader::kSys;
      file.aux1_fan_stalled = header == FanHeader::kAux1;
    };
    knobs.push_back(described(std::string(name) + " fan stalled", stalled, [header](Board &board) {
      board.devices().fan_headers().set_stalled(header, false);
    }));
  }
  for (const auto &named : {std::pair{"CPU temperature", kCpuTemperatureOffset},
                            {"CPU fan speed", kCpuFanOffset},
                            {"core voltage", kCoreVoltageOffset}}) {
    const char *name = named.first;
    const std::uint8_t offset = named.second;
    // Pins the byte at the offset directly, without going through SensorPins; unpinning the same
    // offset lets the reading move again.
    knobs.push_back({std::string(name) + " pinned",
                     [offset](Board &board) { board.devices().sensors().pin(offset, kPinnedReading); },
                     [offset](Board &board) { board.devices().sensors().unpin(offset); }});
  }
  knobs.push_back(
      described("watchdog armed", [&](BoardKnobs &file) { file.watchdog_armed_seconds = kWatchdogSeconds; }));
}

}  // namespace

// Makes a new list on each call, which the caller owns. The order is fixed by the calls below, and
// a knob pushed in one of these helpers needs no further registration.
std::vector<FaultKnob> fault_knob_list() {
  std::vector<FaultKnob> knobs;
  add_memory_knobs(knobs);
  add_smbus_knobs(knobs);
  add_processor_knobs(knobs);
  add_firmware_knobs(knobs);
  add_device_knobs(knobs);
  return knobs;
}

}  // namespace sim
