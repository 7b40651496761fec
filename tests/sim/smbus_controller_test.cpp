// The SMBus host controller through its registers, driven as polling
// software drives it: semaphore, status clear, address and command, start,
// completion, data, release. And its devices and fault knobs.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "board_test.h"
#include "port_bytes.h"
#include "smbus_host.h"

namespace sim_test {
namespace {

// Drives the simulated SMBus host controller through its I/O ports and checks the status bits, the
// device registers and the transfer log that result. Host plays the polling software, while
// controller() reaches the model directly to preset devices, inject faults and inspect results.
// That split matters because a status read through the port takes the semaphore when it is free,
// but controller().status() only looks. Most port tests therefore take the semaphore first, start
// a transfer, clear its end bits and check through the model. Faults and held semaphores stay on
// the board until cleared or until the board is reset.
class SmbusTest : public FirmwareBoardTest {
 protected:
  static sim::SmbusController &controller() { return board().devices().smbus(); }
  static Host host() { return Host(controller().base()); }
};

// The read itself is the lock operation: it returns the old state, 0x00, and leaves the in-use bit
// set for the next reader. Writing a one to that bit gives it back, and writing 0xBF, every bit
// but 0x40, does not.
TEST_F(SmbusTest, SemaphoreIsTakenByTheReadThatFindsItFreeAndReleasedByWritingIt) {
  const Host h = host();
  EXPECT_EQ(h.in(kStatus), 0x00);
  EXPECT_EQ(h.in(kStatus), kInUse) << "the first read took it";
  EXPECT_FALSE(h.take_semaphore());
  h.out(kStatus, kClearAllButInUse);
  EXPECT_EQ(controller().status(), kInUse) << "0xBF leaves the semaphore";
  h.release();
  EXPECT_EQ(controller().status(), 0x00);
  EXPECT_TRUE(h.take_semaphore());
}

TEST_F(SmbusTest, ByteDataWriteThenReadThroughTheRegisters) {
  const Host h = host();
  ASSERT_TRUE(h.take_semaphore());
  // start() returns without clearing the end bits, so done is still set here and is cleared
  // explicitly afterwards.
  EXPECT_EQ(h.start(kRails, false, 0x03, kByteData, 0x85), kInUse | kDone);
  EXPECT_EQ(controller().device(kRails).reg(0x03), 0x85);
  h.out(kStatus, kClearAllButInUse);
  EXPECT_EQ(controller().status(), kInUse);

  controller().device(kRails).set_reg(0x8A, 0x3C);
  EXPECT_EQ(h.start(kRails, true, 0x8A, kByteData), kInUse | kDone);
  EXPECT_EQ(h.in(kData0), 0x3C);
  // The address register holds the 7-bit address shifted left with the direction in bit 0: 0x10
  // read is 0x21.
  EXPECT_EQ(h.in(kAddress), kRails << 1 | 1);
  EXPECT_EQ(h.in(kCommand), 0x8A);
  h.out(kStatus, kClearAllButInUse);
  h.release();
  EXPECT_EQ(controller().status(), 0x00);
}

TEST_F(SmbusTest, StatusBitsClearOnlyWhereOnesAreWritten) {
  const Host h = host();
  ASSERT_TRUE(h.take_semaphore());
  h.start(0x55, true, 0x00, kByteData);  // nobody there: device error
  // start() clears old status first, so the device error of the previous transfer must not show
  // beside done.
  h.start(kRails, true, 0x00, kByteData);
  EXPECT_EQ(controller().status(), kInUse | kDone);
  h.start(0x55, true, 0x00, kByteData);
  EXPECT_EQ(controller().status(), kInUse | kDeviceError);
  // Done is not set at this point, so writing its bit must leave the device error standing.
  h.out(kStatus, kDone);
  EXPECT_EQ(controller().status(), kInUse | kDeviceError);
  h.out(kStatus, kDeviceError);
  EXPECT_EQ(controller().status(), kInUse);
}

TEST_F(SmbusTest, ByteAndWordTransfersReachTheirRegisters) {
  sim::SmbusRegisterFile &rails = controller().device(kRails);
  rails.set_reg(0x20, 0x11);
  rails.set_reg(0x21, 0x22);
  rails.set_reg(0x40, 0x77);
  const Host h = host();
  ASSERT_TRUE(h.take_semaphore());

  EXPECT_EQ(h.start(kRails, false, 0x40, kByte), kInUse | kDone) << "send byte: the command is the byte";
  // The byte just sent, 0x40, selected the register, so this receive returns the 0x77 stored there
  // even though its own command is 0x00.
  EXPECT_EQ(h.start(kRails, true, 0x00, kByte), kInUse | kDone) << "receive byte";
  EXPECT_EQ(h.in(kData0), 0x77);

  // Words go low byte first: data 0 belongs to the named register and data 1 to the one after it.
  EXPECT_EQ(h.start(kRails, true, 0x20, kWordData), kInUse | kDone);
  EXPECT_EQ(h.in(kData0), 0x11);
  EXPECT_EQ(h.in(kData1), 0x22);
  EXPECT_EQ(h.start(kRails, false, 0x30, kWordData, 0xCD, 0xAB), kInUse | kDone);
  EXPECT_EQ(rails.reg(0x30), 0xCD);
  EXPECT_EQ(rails.reg(0x31), 0xAB);
}

// For a block, start() puts the count in data 0 and the first byte in the block data register. The
// controller then stops at byte done while still busy, and each clear of byte done moves it one
// byte on.
TEST_F(SmbusTest, BlockWriteHandsOverEachFurtherByteOnByteDone) {
  const std::vector<std::uint8_t> bytes{0xA1, 0xB2, 0xC3, 0xD4};
  const Host h = host();
  ASSERT_TRUE(h.take_semaphore());
  const std::uint8_t status =
      h.start(kRails, false, 0x60, kBlock, static_cast<std::uint8_t>(bytes.size()), bytes[0]);
  EXPECT_EQ(status, kInUse | kByteDone | kBusy);
  EXPECT_EQ(controller().device(kRails).reg(0x60), 0xA1);
  EXPECT_EQ(controller().device(kRails).reg(0x61), 0x00) << "the next byte waits for byte done to clear";
  // Starts at 1 because start() already handed over the first byte. Data must be written before
  // byte done is cleared, since the clear is what sends it.
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    EXPECT_EQ(h.in(kStatus)&kByteDone, kByteDone);
    h.out(kBlockData, bytes[i]);
    h.out(kStatus, kByteDone);
  }
  EXPECT_EQ(controller().status(), kInUse | kByteDone | kBusy) << "the last byte is done";
  // One more clear after the last byte turns byte done and busy into done; for four bytes that
  // makes four clears.
  h.out(kStatus, kByteDone);
  EXPECT_EQ(controller().status(), kInUse | kDone);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    EXPECT_EQ(controller().device(kRails).reg(0x60 + i), bytes[i]);
}

TEST_F(SmbusTest, BlockReadDeliversByteByByteUntilTheLastByte) {
  sim::SmbusRegisterFile &rails = controller().device(kRails);
  for (std::uint8_t i = 0; i < 32; ++i) rails.set_reg(0x70 + i, 0x90 + i);
  const Host h = host();
  ASSERT_TRUE(h.take_semaphore());
  EXPECT_EQ(h.start(kRails, true, 0x70, kBlock), kInUse | kByteDone | kBusy);
  EXPECT_EQ(h.in(kData0), 32) << "the device's block count";
  const std::size_t wanted = 5;
  std::vector<std::uint8_t> got;
  for (std::size_t i = 0; i < wanted; ++i) {
    EXPECT_EQ(h.in(kStatus)&kByteDone, kByteDone);
    got.push_back(h.in(kBlockData));
    // Has to be set before byte done is cleared for the final byte, because that clear either
    // fetches another byte or ends the transfer. Here it ends a 32-byte block after five.
    if (i == wanted - 1) h.out(kControl, kLastByte | kBlock);
    h.out(kStatus, kByteDone);
  }
  EXPECT_THAT(got, ::testing::ElementsAre(0x90, 0x91, 0x92, 0x93, 0x94));
  EXPECT_EQ(controller().status(), kInUse | kDone);
}

TEST_F(SmbusTest, WholeBlockReadEndsAtItsCount) {
  const Host h = host();
  ASSERT_TRUE(h.take_semaphore());
  h.start(kRails, true, 0x00, kBlock);
  // Byte done comes up with the first byte, so 32 clears finish a 32-byte block without the
  // last-byte bit. The data need not be read for the block to advance.
  for (int i = 0; i < 32; ++i) h.out(kStatus, kByteDone);
  EXPECT_EQ(controller().status(), kInUse | kDone);
}

TEST_F(SmbusTest, BlockWriteOfNoBytesIsRefused) {
  const Host h = host();
  ASSERT_TRUE(h.take_semaphore());
  // A count of 0 gives a device error even though a first byte was supplied.
  EXPECT_EQ(h.start(kRails, false, 0x00, kBlock, 0, 0x12), kInUse | kDeviceError);
}

TEST_F(SmbusTest, AddressNobodyAnswersGivesDeviceError) {
  const Host h = host();
  // byte_transfer() takes the semaphore, saves the end status, then clears and releases, so the
  // error is in the return value and no longer in the controller.
  EXPECT_EQ(h.byte_transfer(0x50, true, 0x00), kInUse | kDeviceError);
  EXPECT_EQ(controller().status(), 0x00) << "cleared and released";
}

struct Knob {
  const char *what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*set)(sim::SmbusController &);
  std::uint8_t status;  // at the end of the polling
};

TEST_F(SmbusTest, DeviceAndBusFaultsEndTheTransferWithTheirErrorAndLeaveTheDeviceAlone) {
  const Knob knobs[] = {
      {"device NAKs", [](sim::SmbusController &c) { c.set_naks(kRails, true); }, kInUse | kDeviceError},
      {"bus error", [](sim::SmbusController &c) { c.set_bus_error(true); }, kInUse | kBusError},
  };
  for (const Knob &knob : knobs) {
    SCOPED_TRACE(knob.what);
    // Knobs persist on a board, so without a reset the NAK from the first case would still be
    // active in the second.
    sim::reset_board();
    knob.set(controller());
    EXPECT_EQ(host().byte_transfer(kRails, false, 0x01, 0x42), knob.status);
    // The write carried 0x42; a register still at 0x00 proves that the failed transfer did not
    // reach the device.
    EXPECT_EQ(controller().device(kRails).reg(0x01), 0x00);
  }
}

TEST_F(SmbusTest, FaultsClearedTheBusWorksAgain) {
  controller().set_naks(kRails, true);
  controller().set_bus_error(true);
  controller().set_naks(kRails, false);
  controller().set_bus_error(false);
  EXPECT_EQ(host().byte_transfer(kRails, false, 0x01, 0x42), kInUse | kDone);
  EXPECT_EQ(controller().device(kRails).reg(0x01), 0x42);
}

TEST_F(SmbusTest, SemaphoreHeldForGoodIsNeverFree) {
  // No tick count means no end: neither the thousand short waits nor the long one frees it.
  controller().hold_semaphore(std::nullopt);
  const Host h = host();
  for (int wait = 0; wait < 1000; ++wait) {
    EXPECT_FALSE(h.take_semaphore());
    board().clock().advance(1);
  }
  board().clock().advance(1000000);
  EXPECT_FALSE(h.take_semaphore());
}

TEST_F(SmbusTest, SemaphoreHeldForSomeTicksIsFreeAfterThem) {
  controller().hold_semaphore(250);
  const Host h = host();
  // 249 of the 250 ticks, the last moment at which the semaphore must still be refused; one tick
  // more frees it.
  board().clock().advance(249);
  EXPECT_FALSE(h.take_semaphore());
  board().clock().advance(1);
  EXPECT_TRUE(h.take_semaphore());
  EXPECT_EQ(controller().status(), kInUse) << "now this software holds it";
  board().clock().advance(1000);
  EXPECT_EQ(controller().status(), kInUse) << "the other agent's time is over; it does not release ours";
}

// Busy is not among the bits that end polling, so poll() runs through its full 0x6000 reads and
// returns the last status. Neither elapsed time, a status clear nor a release ends the transfer,
// and the write does not land.
TEST_F(SmbusTest, HungTransferStaysBusyAndNeverEnds) {
  controller().hang_transfers();
  const Host h = host();
  ASSERT_TRUE(h.take_semaphore());
  EXPECT_EQ(h.start(kRails, false, 0x01, kByteData, 0x42), kInUse | kBusy) << "after every poll";
  board().clock().advance(60000);
  h.out(kStatus, kClearAllButInUse);
  EXPECT_EQ(controller().status(), kInUse | kBusy) << "busy is not write-1-to-clear";
  h.release();
  EXPECT_EQ(controller().status(), kBusy);
  EXPECT_EQ(controller().device(kRails).reg(0x01), 0x00);
}

TEST_F(SmbusTest, DelayAndBlockStartPortsTakeAccessesWithoutEffect) {
  out_byte(kDelayPort, 0x12);
  out_byte(kBlockStartPort, 0x02);
  // Reads back 0xFF after 0x12 was written, so the port stores nothing.
  EXPECT_EQ(in_byte(kDelayPort), 0xFF);
  EXPECT_EQ(controller().status(), 0x00);
}

// One board setup: the I/O base the controller must answer at, the regulator address that must
// respond and the other variant's address, which must not.
struct BoardSmbus {
  const char *what;
  sim::Scenario scenario;
  std::uint16_t base;
  std::uint8_t regulator;
  std::uint8_t absent;
};

// Each transfer that ends is logged with its device, register, value and
// result; one that never ends is not.
struct TransferCase {
  const char *name;
  // Receives the model as well as the host, so a case can preset registers or faults before it
  // starts its transfer.
  std::function<void(sim::SmbusController &, const Host &)> transfer;
  std::vector<std::string> logged;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TransferCase; it then prints the case's name for the parameter.
void PrintTo(const TransferCase &c, std::ostream *os) { *os << c.name; }

// The cases call start() without taking the semaphore first, as start() does not check it. The
// expected texts are compared whole, so a change in the log's wording has to be made here too.
const TransferCase kTransferCases[] = {
    {"byte data read",
     [](sim::SmbusController &c, const Host &h) {
       c.device(kRails).set_reg(0x8A, 0x3C);
       h.start(kRails, true, 0x8A, kByteData);
     },
     {"transaction read byte data address 0x10 (rail controller) register 0x8A value 0x3C: ok"}},
    {"byte data write sends data 0 alone",
     [](sim::SmbusController &, const Host &h) { h.start(kRails, false, 0x03, kByteData, 0x85, 0x77); },
     {"transaction write byte data address 0x10 (rail controller) register 0x03 value 0x85: ok"}},
    {"word data read",
     [](sim::SmbusController &c, const Host &h) {
       c.device(kRails).set_reg(0x20, 0x11);
       c.device(kRails).set_reg(0x21, 0x22);
       // Register 0x20 holds 0x11 and 0x21 holds 0x22; with the low byte first the log shows
       // 0x2211.
       h.start(kRails, true, 0x20, kWordData);
     },
     {"transaction read word data address 0x10 (rail controller) register 0x20 value 0x2211: ok"}},
    {"receive byte",
     [](sim::SmbusController &, const Host &h) { h.start(kRails, true, 0x00, kByte); },
     {"transaction read byte address 0x10 (rail controller) register 0x00 value 0x00: ok"}},
    {"read from an address nobody answers has no value and no name",
     [](sim::SmbusController &, const Host &h) { h.start(0x55, true, 0x07, kByteData); },
     {"transaction read byte data address 0x55 register 0x07: device error"}},
    {"write that ends in a bus error keeps its value",
     [](sim::SmbusController &c, const Host &h) {
       c.set_bus_error(true);
       h.start(kRails, false, 0x03, kByteData, 0x85);
     },
     {"transaction write byte data address 0x10 (rail controller) register 0x03 value 0x85: bus error"}},
    {"block read ends when its last byte is taken",
     [](sim::SmbusController &, const Host &h) {
       h.start(kRails, true, 0x70, kBlock);
       // Set while the first byte is waiting, so the clear that follows ends the block after one
       // byte and the transfer is logged.
       h.out(kControl, kBlock | kLastByte);
       h.out(kStatus, kByteDone);
     },
     {"transaction read block address 0x10 (rail controller) register 0x70: ok"}},
    {"hung transfer",
     [](sim::SmbusController &c, const Host &h) {
       c.hang_transfers();
       // Returns only once poll() has used up its reads; the transfer has not ended, so the
       // expected list is empty.
       h.start(kRails, true, 0x00, kByteData);
     },
     {}},
};

// Joins the SMBus fixture with a test parameter, so each case gets the same controller() and
// host() helpers.
class SmbusTransferLog : public SmbusTest, public testing::WithParamInterface<TransferCase> {};

TEST_P(SmbusTransferLog, LogsEachTransferThatEnds) {
  GetParam().transfer(controller(), host());
  std::vector<std::string> logged;
  for (const sim::DeviceEvent &event : board().log().of<sim::DeviceEvent>()) {
    EXPECT_EQ(event.device, "smbus");
    logged.push_back(event.text);
  }
  // Comparing whole lists also catches a transfer logged twice or one that should not have been
  // logged.
  EXPECT_EQ(logged, GetParam().logged);
}

// Supplies the cases; without it the parameterised test has nothing to run on.
INSTANTIATE_TEST_SUITE_P(Transfers, SmbusTransferLog, testing::ValuesIn(kTransferCases));

// Uses no fixture, because each case resets the board with its own scenario.
TEST(SmbusBoardTest, ControllerAtTheScenarioBaseAndRegulatorAtTheVariantsAddress) {
  const BoardSmbus boards[] = {
      {"as shipped", {}, 0xEFA0, 0x21, 0x20},
      {"variant 0", {.strap_code = sim::kVariant0StrapCode}, 0xEFA0, 0x20, 0x21},
      {"variant 1 at another base",
       {.strap_code = sim::kVariant1StrapCode, .smbus_base = 0xF040},
       0xF040,
       0x21,
       0x20},
  };
  for (const BoardSmbus &b : boards) {
    SCOPED_TRACE(b.what);
    sim::reset_board(b.scenario);
    // Built from the expected base and not from controller().base(), so a controller at the wrong
    // address fails instead of being followed there.
    const Host h(b.base);
    EXPECT_EQ(h.byte_transfer(b.regulator, true, 0x00), kInUse | kDone);
    EXPECT_EQ(h.byte_transfer(b.absent, true, 0x00), kInUse | kDeviceError);
    // The rail controller answers on each of these boards, whichever regulator is fitted.
    EXPECT_EQ(h.byte_transfer(kRails, true, 0x00), kInUse | kDone);
  }
}

// Each variant keeps its load line in its own register with its own power-up value: 0x88 in 0x0D
// at address 0x20, 0x04 in 0x22 at address 0x21. The mode register is 0x1D, reading 0x00, on both.
TEST(SmbusBoardTest, RegulatorsPowerUpInOffsetModeWithTheirLoadLineInTheMiddle) {
  struct Case {
    std::uint8_t strap_code;
    std::uint8_t address;
    std::uint8_t mode_register;
    std::uint8_t load_line_register;
    std::uint8_t load_line;
  };
  const Case cases[] = {{sim::kVariant0StrapCode, 0x20, 0x1D, 0x0D, 0x88},
                        {sim::kVariant1StrapCode, 0x21, 0x1D, 0x22, 0x04}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int{c.address});
    sim::reset_board(sim::Scenario{.strap_code = c.strap_code});
    // Read through the model, so the check involves no bus transfer that could alter the power-up
    // state.
    sim::SmbusRegisterFile &regulator = sim::board().devices().smbus().device(c.address);
    EXPECT_EQ(regulator.reg(c.mode_register), 0x00);
    EXPECT_EQ(regulator.reg(c.load_line_register), c.load_line);
  }
}

}  // namespace
}  // namespace sim_test
