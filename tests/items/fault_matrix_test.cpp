// Every fault the board can raise under an item's read or write through the
// host, met one at a time: the call ends in bounded board time with the
// status the system gives that failure, leaves no mapping or allocation
// open, changes no firmware variable, and once the board is healed the
// item answers as it does on a fresh library.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/board/board.h"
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
constexpr Call kSaveLedSwitch{kLedS0Switch, true, 0, ITEM_REQ_SAVE | ITEM_REQ_APPLY};
constexpr Call kRead12V{kRail12V, false, 0, 0};
constexpr Call kReadPwmDc{kSysPwmDc, false, 0, 0};
constexpr Call kReadAvxOffset{kAvxOffset, false, 0, 0};
constexpr Call kApplyAvxOffset{kAvxOffset, true, 3, ITEM_REQ_APPLY};
constexpr Call kReadDramVoltage{kDramVoltage, false, 0, 0};

const Cell kCells[] = {
    {"Fast Boot saved, the mailbox mapping refused", kSaveFastBoot, kFirstMappingRefused, kNoHeal,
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

}  // namespace
