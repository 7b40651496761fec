// Every fault the board can raise under an item's read or write through the
// host, met one at a time: the call ends in bounded board time with the
// status the system gives that failure, leaves no mapping or allocation
// open, changes no firmware variable, and once the board is healed the
// item answers as it does on a fresh library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/board/board.h"
#include "sim/board/fault_knob_list.h"
#include "tests/items/catalogue_operations.h"
#include "tests/items/loaded_library.h"

namespace {

constexpr ITEM_ID kFastBoot = 0x10080003;
constexpr ITEM_ID kLedS0Switch = 0x13060040;
constexpr ITEM_ID kRail12V = 0x06020061;
constexpr ITEM_ID kSysPwmDc = 0x04070078;
constexpr ITEM_ID kAvxOffset = 0x03060F0A;
constexpr ITEM_ID kDramVoltage = 0x03020015;
constexpr std::uint8_t kRailController = 0x10;

// The longest wait of any item is the global lock's 3000 tries of 1 ms; a
// lasting fault holds out far beyond it and is healed by letting the
// board's clock run past it.
constexpr std::uint64_t kBoardTimeBound = 10000;
constexpr std::uint64_t kLongHold = 100000;

// One read or write of an item through the host.
struct Call {
  ITEM_ID id;
  bool write;
  std::int32_t value;
  std::uint32_t request;
};

using Knob = std::function<void(sim::Board &)>;

struct Cell {
  std::string name;
  Call call;
  Knob fault;
  Knob heal;  // undoes a lasting knob; none for one that fires once
  std::int32_t status;
  // Whether the healed board serves the item again; a transfer that never
  // ended keeps the SMBus controller busy, as nothing can abort it.
  bool recovers = true;
};

const Knob kNoHeal;
const Knob kLetTheClockRunPastTheHold = [](sim::Board &board) { board.clock().advance(kLongHold); };

const Knob kFirstMappingRefused = [](sim::Board &board) { board.faults().fail_nth_mapping(1); };
// A LED switch's write maps the FACS for the global lock, then the mailbox.
const Knob kSecondMappingRefused = [](sim::Board &board) { board.faults().fail_nth_mapping(2); };
const Knob kGlobalLockHeld = [](sim::Board &board) {
  ASSERT_TRUE(board.firmware().global_lock().take(kLongHold));
};
const Knob kOcMailboxStuck = [](sim::Board &board) { board.oc_mailbox().set_stuck_busy(true); };
const Knob kOcMailboxFree = [](sim::Board &board) { board.oc_mailbox().set_stuck_busy(false); };
const Knob kOcMailboxSlow = [](sim::Board &board) { board.oc_mailbox().set_busy_reads(3); };
const Knob kOcMailboxQuick = [](sim::Board &board) { board.oc_mailbox().set_busy_reads(0); };
const Knob kDeviceNaks = [](sim::Board &board) { board.devices().smbus().set_naks(kRailController, true); };
const Knob kDeviceAcks = [](sim::Board &board) { board.devices().smbus().set_naks(kRailController, false); };
const Knob kBusError = [](sim::Board &board) { board.devices().smbus().set_bus_error(true); };
const Knob kBusHealthy = [](sim::Board &board) { board.devices().smbus().set_bus_error(false); };
const Knob kSemaphoreHeld = [](sim::Board &board) { board.devices().smbus().hold_semaphore(kLongHold); };
const Knob kDeviceSilent = [](sim::Board &board) {
  board.devices().smbus().set_silent(kRailController, true);
};
const Knob kDeviceAnswers = [](sim::Board &board) {
  board.devices().smbus().set_silent(kRailController, false);
};

constexpr Call kSaveFastBoot{kFastBoot, true, 1, ITEM_REQ_SAVE};
constexpr Call kReadFastBoot{kFastBoot, false, 0, 0};
constexpr Call kSaveLedSwitch{kLedS0Switch, true, 0, ITEM_REQ_SAVE | ITEM_REQ_APPLY};
constexpr Call kRead12V{kRail12V, false, 0, 0};
constexpr Call kReadPwmDc{kSysPwmDc, false, 0, 0};
constexpr Call kReadAvxOffset{kAvxOffset, false, 0, 0};
constexpr Call kApplyAvxOffset{kAvxOffset, true, 3, ITEM_REQ_APPLY};
constexpr Call kReadDramVoltage{kDramVoltage, false, 0, 0};

const Cell kCells[] = {
    {"Fast Boot saved, the mailbox mapping refused", kSaveFastBoot, kFirstMappingRefused, kNoHeal,
     STS_NOT_SET},
    // The mailbox still holds the last request's answer, which is not this field's.
    {"Fast Boot read, the mailbox mapping refused", kReadFastBoot, kFirstMappingRefused, kNoHeal,
     STS_NOT_SET},
    {"LED switch saved, the FACS mapping refused", kSaveLedSwitch, kFirstMappingRefused, kNoHeal,
     STS_NOT_SET},
    {"LED switch saved, the mailbox mapping refused", kSaveLedSwitch, kSecondMappingRefused, kNoHeal,
     STS_NOT_SET},
    {"LED switch saved, the global lock never released", kSaveLedSwitch, kGlobalLockHeld,
     kLetTheClockRunPastTheHold, STS_NOT_SET},
    {"+12V read, the global lock never released", kRead12V, kGlobalLockHeld, kLetTheClockRunPastTheHold,
     STS_NOT_SET},
    {"fan mode read, the global lock never released", kReadPwmDc, kGlobalLockHeld, kLetTheClockRunPastTheHold,
     STS_NOT_SET},
    {"AVX Offset read, the mailbox busy", kReadAvxOffset, kOcMailboxStuck, kOcMailboxFree, STS_NOT_SUPPORT},
    {"AVX Offset read, the mailbox busy for three reads", kReadAvxOffset, kOcMailboxSlow, kOcMailboxQuick,
     STS_SUCCESS},
    {"AVX Offset applied, the mailbox busy", kApplyAvxOffset, kOcMailboxStuck, kOcMailboxFree,
     STS_NOT_SUPPORT},
    {"DRAM Voltage read, the device errs", kReadDramVoltage, kDeviceNaks, kDeviceAcks, STS_NOT_SUPPORT},
    {"DRAM Voltage read, a bus error", kReadDramVoltage, kBusError, kBusHealthy, STS_NOT_SUPPORT},
    {"DRAM Voltage read, the semaphore held", kReadDramVoltage, kSemaphoreHeld, kLetTheClockRunPastTheHold,
     STS_NOT_SUPPORT},
    {"DRAM Voltage read, the transfer never ends", kReadDramVoltage, kDeviceSilent, kDeviceAnswers,
     STS_NOT_SUPPORT, false},
};

class FaultMatrix : public LoadedLibrary {
 protected:
  static ITEM_STATUS Run(const Call &call) {
    const std::size_t position = catalogue().position_of(call.id);
    return call.write ? catalogue().write(position, call.value, call.request) : catalogue().read(position);
  }
  static ITEM_STATUS Read(const Call &call) { return catalogue().read(catalogue().position_of(call.id)); }
};

// The status and value of an answer, to compare and print.
std::pair<std::int32_t, std::int32_t> Answer(const ITEM_STATUS &status) {
  return {status.status, status.value};
}

TEST_F(FaultMatrix, EveryFaultEndsWithItsStatusAndLeavesTheItemAsOnAFreshLibrary) {
  std::size_t passed = 0;
  for (const Cell &cell : kCells) {
    SCOPED_TRACE(cell.name);
    const int failures_before =
        testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    LoadOn(sim::Scenario{});
    const ITEM_STATUS fresh_read = Read(cell.call);
    const ITEM_STATUS fresh_call = Run(cell.call);

    LoadOn(sim::Scenario{});
    const auto nvram_before = sim::board().firmware().nvram().variables();
    cell.fault(sim::board());
    const std::uint64_t start = sim::board().clock().now();
    EXPECT_EQ(Run(cell.call).status, cell.status);
    EXPECT_LT(sim::board().clock().now() - start, kBoardTimeBound);
    EXPECT_TRUE(sim::board().firmware().nvram().variables() == nvram_before) << "a firmware variable changed";
    EXPECT_TRUE(sim::board().leaks().empty()) << sim::board().leaks();

    if (cell.heal) cell.heal(sim::board());
    if (!cell.recovers) {
      EXPECT_EQ(Run(cell.call).status, cell.status) << "the call after the fault";
      EXPECT_TRUE(sim::board().leaks().empty()) << sim::board().leaks();
    } else {
      EXPECT_EQ(Answer(Read(cell.call)), Answer(fresh_read)) << "the read after the fault";
      EXPECT_EQ(Answer(Run(cell.call)), Answer(fresh_call)) << "the call after the fault";
    }
    const int failures_after =
        testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    if (failures_after == failures_before) ++passed;
  }
  EXPECT_EQ(passed, std::size(kCells)) << passed << " of " << std::size(kCells) << " cells pass";
}

// The board's state that an item may change: the firmware's variables, the
// CMOS bytes, the Super I/O chip's registers and the MSRs the catalogue
// writes.
struct BoardState {
  std::map<sim::VariableName, std::vector<std::uint8_t>> nvram;
  std::vector<std::uint8_t> cmos;
  std::vector<std::uint8_t> super_io;  // the chip's registers, then each device's
  std::map<std::uint32_t, std::uint64_t> msrs;
};

constexpr unsigned kCmosBytes = 0x100;
// The Super I/O chip's registers below 0x30 are the chip's own, the rest
// the selected logical device's.
constexpr unsigned kSuperIoDevices = 0x10;
constexpr unsigned kSuperIoFirstDeviceRegister = 0x30;
constexpr unsigned kSuperIoRegisters = 0x100;
constexpr unsigned kSuperIoDeviceRegisters = kSuperIoRegisters - kSuperIoFirstDeviceRegister;
// Not settings: the chip's device select, the watchdog's count, which
// moves with the board's clock, and the overclocking mailbox's interface
// register, which holds the last command.
constexpr unsigned kSuperIoDeviceSelect = 0x07;
constexpr unsigned kWatchdogDevice = 0x08;
constexpr unsigned kWatchdogCount = 0xF9;
constexpr std::uint32_t kOcMailboxMsr = 0x150;

std::string Hex(std::uint64_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

BoardState StateOf(sim::Board &board, const std::set<std::uint32_t> &msrs) {
  BoardState state{board.firmware().nvram().variables(), {}, {}, {}};
  for (unsigned index = 0; index < kCmosBytes; ++index)
    state.cmos.push_back(board.devices().cmos().byte(static_cast<std::uint8_t>(index)));
  const auto reg = [&board](unsigned device, unsigned index) {
    return board.devices().super_io().reg(static_cast<std::uint8_t>(device),
                                          static_cast<std::uint8_t>(index));
  };
  for (unsigned index = 0; index < kSuperIoFirstDeviceRegister; ++index)
    state.super_io.push_back(reg(0, index));
  for (unsigned device = 0; device < kSuperIoDevices; ++device) {
    for (unsigned index = kSuperIoFirstDeviceRegister; index < kSuperIoRegisters; ++index)
      state.super_io.push_back(device == kWatchdogDevice && index == kWatchdogCount ? 0 : reg(device, index));
  }
  for (const std::uint32_t index : msrs) {
    if (index != kOcMailboxMsr) state.msrs[index] = board.msrs().read(index).value_or(0);
  }
  return state;
}

std::string SuperIoRegisterName(std::size_t at) {
  if (at < kSuperIoFirstDeviceRegister) return "Super I/O " + Hex(at);
  const std::size_t device = (at - kSuperIoFirstDeviceRegister) / kSuperIoDeviceRegisters;
  const std::size_t index =
      (at - kSuperIoFirstDeviceRegister) % kSuperIoDeviceRegisters + kSuperIoFirstDeviceRegister;
  return "Super I/O device " + Hex(device) + " " + Hex(index);
}

// What changed from one state to the next: each changed entry's new value.
using Changes = std::map<std::string, std::uint64_t>;

Changes ChangesBetween(const BoardState &before, const BoardState &after) {
  Changes changes;
  if (before.nvram != after.nvram) {
    std::size_t variable = 0;
    for (const auto &[name, bytes] : after.nvram) {
      const std::vector<std::uint8_t> &old = before.nvram.at(name);
      for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
        if (offset >= old.size() || old[offset] != bytes[offset])
          changes["variable " + std::to_string(variable) + " byte " + Hex(offset)] = bytes[offset];
      }
      ++variable;
    }
  }
  for (std::size_t index = 0; index < after.cmos.size(); ++index) {
    if (before.cmos[index] != after.cmos[index]) changes["CMOS " + Hex(index)] = after.cmos[index];
  }
  for (std::size_t at = 0; at < after.super_io.size(); ++at) {
    if (at != kSuperIoDeviceSelect && before.super_io[at] != after.super_io[at])
      changes[SuperIoRegisterName(at)] = after.super_io[at];
  }
  for (const auto &[index, value] : after.msrs) {
    if (before.msrs.at(index) != value) changes["MSR " + Hex(index)] = value;
  }
  return changes;
}

std::string Describe(const Changes &changes) {
  std::string text = "{";
  for (const auto &[name, value] : changes) text += " " + name + " = " + Hex(value);
  return text + " }";
}

// What a host sees of one answer: its status and value, but only the status
// of an item that reports a reading, which moves with the board's clock.
struct Seen {
  std::int32_t status;
  std::int32_t value;
  bool operator==(const Seen &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Seen &seen) {
  return out << "status " << seen.status << ", value " << seen.value;
}

Seen SeenOf(const ITEM_STATUS &answer, std::size_t position) {
  const bool reading = (catalogue_operations::catalogue().describe(position).flags & ITEM_FLAG_MONITOR) != 0;
  return {answer.status, reading ? 0 : answer.value};
}

// Each operation of the catalogue twice on a healthy board, in order, and
// the board after each call: what every knob's board is compared with.
struct Reference {
  std::vector<catalogue_operations::Operation> operations;
  std::vector<Seen> first, next;
  std::vector<std::vector<std::int32_t>> effects;  // each operation's item after both calls
  std::vector<Changes> first_changes, next_changes;
  std::set<std::uint32_t> msrs;
};

// The catalogue's operations, with the watchdog stopped after its writes,
// which leave it running: a lasting knob's waits in a later item would
// otherwise let it reset the board.
constexpr ITEM_ID kWatchdogTimer = 0x11060007;

std::vector<catalogue_operations::Operation> MatrixOperations() {
  std::vector<catalogue_operations::Operation> operations = catalogue_operations::CatalogueOperations();
  const std::size_t watchdog = catalogue_operations::catalogue().position_of(kWatchdogTimer);
  const auto last = std::ranges::find_if(operations.rbegin(), operations.rend(), [&](const auto &operation) {
    return operation.calls.back().position == watchdog;
  });
  operations.insert(last.base(), {"Watch Dog Timer stopped", {{watchdog, true, 0, {}}}});
  return operations;
}

class GeneratedFaultMatrix : public FaultMatrix, public testing::WithParamInterface<std::size_t> {
 protected:
  static std::size_t PositionOf(const catalogue_operations::Operation &operation) {
    return operation.calls.back().position;
  }
  static Seen Call(const catalogue_operations::Operation &operation) {
    return SeenOf(catalogue_operations::Perform(operation), PositionOf(operation));
  }
  static std::vector<std::int32_t> EffectOf(const catalogue_operations::Operation &operation) {
    const std::size_t position = PositionOf(operation);
    if ((catalogue_operations::catalogue().describe(position).flags & ITEM_FLAG_MONITOR) != 0) return {};
    return catalogue_operations::Effect(position);
  }

  // Built once for the process: every knob's board is compared with it.
  const Reference &reference() {
    static const Reference built = [this] {
      Reference reference;
      LoadOn(sim::Scenario{});
      reference.operations = MatrixOperations();
      for (const auto &operation : reference.operations) {
        Call(operation);
        Call(operation);
      }
      for (const sim::MsrWrite &write : sim::board().log().of<sim::MsrWrite>())
        reference.msrs.insert(write.index);
      LoadOn(sim::Scenario{});
      for (const auto &operation : reference.operations) {
        const BoardState before = StateOf(sim::board(), reference.msrs);
        reference.first.push_back(Call(operation));
        const BoardState between = StateOf(sim::board(), reference.msrs);
        reference.next.push_back(Call(operation));
        reference.first_changes.push_back(ChangesBetween(before, between));
        reference.next_changes.push_back(ChangesBetween(between, StateOf(sim::board(), reference.msrs)));
        reference.effects.push_back(EffectOf(operation));
      }
      return reference;
    }();
    return built;
  }

  // A fresh board that has made the healthy calls before the operation at `end`.
  void ReplayUpTo(const Reference &reference, std::size_t end) {
    LoadOn(sim::Scenario{});
    for (std::size_t at = 0; at < end; ++at) {
      Call(reference.operations[at]);
      Call(reference.operations[at]);
    }
  }
};

// Cells whose refused call leaves part of what the healthy call changes,
// each a knob and an item. A write that stores several fields, one request
// each, ends at the first request that could not be delivered and keeps
// the fields stored before it; a ratio is written to its MSR before the
// mailbox takes it, and stays written when the mailbox refuses.
struct PartialRefusal {
  const char *knob;
  ITEM_ID item;
};
constexpr ITEM_ID kTurboProfile = 0x0B060024;
constexpr ITEM_ID kPowerSaveProfile = 0x0B060055;
constexpr ITEM_ID kPerformanceCoreRatio = 0x03060013;
constexpr ITEM_ID kCacheRatio = 0x030600FD;
const PartialRefusal kPartialRefusals[] = {
    {"mapping 2 refused", kTurboProfile},
    {"mapping 2 refused", kPowerSaveProfile},
    {"mapping 3 refused", kPowerSaveProfile},
    {"overclocking mailbox stuck busy", kPerformanceCoreRatio},
    {"overclocking mailbox stuck busy", kCacheRatio},
    {"overclocking mailbox read-back differs in data and command", kPerformanceCoreRatio},
    {"overclocking mailbox read-back differs in data and command", kCacheRatio},
};

ITEM_ID ItemAt(std::size_t position) { return catalogue_operations::catalogue().describe(position).id; }

bool LeavesPart(const std::string &knob, std::size_t position) {
  return std::ranges::any_of(kPartialRefusals, [&](const PartialRefusal &partial) {
    return knob == partial.knob && ItemAt(position) == partial.item;
  });
}

// Whether every change is one the healthy call makes, to the same value.
bool PartOf(const Changes &changes, const Changes &healthy) {
  return std::ranges::all_of(changes, [&](const auto &change) {
    const auto found = healthy.find(change.first);
    return found != healthy.end() && found->second == change.second;
  });
}

// What of the healthy call's changes a refused call left undone.
Changes Remaining(const Changes &healthy, const Changes &done) {
  Changes remaining;
  for (const auto &[name, value] : healthy) {
    const auto found = done.find(name);
    if (found == done.end() || found->second != value) remaining[name] = value;
  }
  return remaining;
}

// The mailbox takes a command's data word from its first read-back when
// the two read-backs differ in that word only, and the board's first
// read-back carries the data with bit 0 flipped: the graphics ratio's read
// answers a ratio whose bit 0 is flipped. Its write replaces that byte.
const std::string kDataReadBackDiffers = "overclocking mailbox read-back differs in data";
constexpr ITEM_ID kGraphicsRatio = 0x03010060;
constexpr std::int32_t kGraphicsRatioBase = 1;

Seen ExpectedAnswer(const std::string &knob, const catalogue_operations::Operation &operation,
                    const Seen &healthy) {
  const catalogue_operations::ItemCall &call = operation.calls.back();
  if (knob != kDataReadBackDiffers || ItemAt(call.position) != kGraphicsRatio || call.write) return healthy;
  return {healthy.status, ((healthy.value + kGraphicsRatioBase) ^ 1) - kGraphicsRatioBase};
}

// A call the fault refused answers one of these.
bool Refused(std::int32_t status) { return status == STS_NOT_SET || status == STS_NOT_SUPPORT; }

// Each operation of the catalogue in turn meets the knob: it ends in
// bounded board time with nothing left open; it is refused and changes
// nothing (or only part of what the healthy call changes, where a row
// above says so), or answers as on a healthy board and leaves the board as
// that call does; and once the knob is healed the same call answers as the
// next call on a healthy board and does what is left to do.
TEST_P(GeneratedFaultMatrix, EveryOperationIsRefusedOrAnswersAsOnAHealthyBoardAndRecovers) {
  const sim::FaultKnob knob = sim::fault_knob_list()[GetParam()];
  const Reference &ref = reference();
  LoadOn(sim::Scenario{});
  for (std::size_t at = 0; at < ref.operations.size(); ++at) {
    const auto &operation = ref.operations[at];
    SCOPED_TRACE(operation.name);
    knob.set(sim::board());
    const BoardState before = StateOf(sim::board(), ref.msrs);
    const std::uint64_t start = sim::board().clock().now();
    const Seen first = Call(operation);
    EXPECT_LT(sim::board().clock().now() - start, kBoardTimeBound);
    EXPECT_TRUE(sim::board().leaks().empty()) << sim::board().leaks();
    const Changes changes = ChangesBetween(before, StateOf(sim::board(), ref.msrs));
    const bool refused = first.status != ref.first[at].status;
    if (refused) {
      EXPECT_TRUE(Refused(first.status)) << "answered " << first << ", healthy " << ref.first[at];
      if (LeavesPart(knob.name, PositionOf(operation))) {
        EXPECT_TRUE(PartOf(changes, ref.first_changes[at]))
            << "a refused call changed " << Describe(changes) << ", healthy "
            << Describe(ref.first_changes[at]);
      } else {
        EXPECT_EQ(Describe(changes), Describe({})) << "a refused call changed the board";
      }
    } else {
      EXPECT_EQ(first, ExpectedAnswer(knob.name, operation, ref.first[at]));
      EXPECT_EQ(Describe(changes), Describe(ref.first_changes[at]))
          << "answered as healthy, changed otherwise";
    }
    const std::size_t resets = sim::board().resets().size();
    if (knob.heal) knob.heal(sim::board());
    // Nothing ends a fault that does not recover, and a heal that lets the
    // clock run past the count of a watchdog the catalogue's writes armed
    // resets the board to its power-on values: the board is built again.
    if (!knob.recovers || sim::board().resets().size() != resets) {
      ReplayUpTo(ref, at + 1);
      continue;
    }
    // The call after a refused call does what the healthy first call left
    // undone; after a call that answered, what the healthy next call did.
    const Changes expected = refused ? Remaining(ref.first_changes[at], changes) : ref.next_changes[at];
    const BoardState between = StateOf(sim::board(), ref.msrs);
    EXPECT_EQ(Call(operation), ref.next[at]) << "the call after";
    EXPECT_EQ(Describe(ChangesBetween(between, StateOf(sim::board(), ref.msrs))), Describe(expected))
        << "the call after";
    EXPECT_EQ(EffectOf(operation), ref.effects[at]) << "the item read after the call after";
  }
}

std::string KnobName(const testing::TestParamInfo<std::size_t> &info) {
  std::string name;
  const std::vector<sim::FaultKnob> knobs = sim::fault_knob_list();
  for (const char c : knobs[info.param].name)
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Knobs, GeneratedFaultMatrix,
                         testing::Range<std::size_t>(0, sim::fault_knob_list().size()), KnobName);

}  // namespace
