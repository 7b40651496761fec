// The trace decoder: sequences of accesses as a library makes them, and the
// lines a bus analyser would show for them, with the state each device's
// decoding carries from one access to the next; and on a board, the lines
// of the events its devices log.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "contract/driver.h"
#include "sim/board/board.h"
#include "sim/chipset/smbus_controller.h"
#include "sim/cpu/overclocking_mailbox.h"
#include "sim/firmware/flash_service.h"
#include "sim/trace/decoder.h"

namespace {

// Feeds recorded accesses to a trace decoder and compares the lines it gives, each written as
// "DEVICE: TEXT". Hand-written sequences go straight to `decoded`; board sequences are first
// played through the driver, and the board's log is then decoded by the same helper. As `decoded`
// builds a decoder for each call, state such as a chosen index or a started command carries over
// within one sequence but not into the next. The last test drives a decoder of its own, because it
// has to change the global lock word between accesses.
constexpr std::uint16_t kSmbus = sim::kSmbusBaseAsShipped;
// Shared by `ram` and `request_registers`: the register must point where the fake RAM has the
// record, or the decoder finds no request to describe.
constexpr std::uint64_t kRequestAddress = 0x61000;

// Both helpers make accesses one byte wide. For a read, `value` is what the read returned, so a
// sequence fixes the device's answers as well as the software's writes.
sim::Access in(std::uint16_t port, std::uint32_t value) { return sim::PortRead{port, 1, value}; }
sim::Access out(std::uint16_t port, std::uint32_t value) { return sim::PortWrite{port, 1, value}; }

// A flash erase request for 0x1000 bytes at 0x530000, in RAM at kRequestAddress.
std::optional<std::vector<std::uint8_t>> ram(std::uint64_t physical, std::size_t size) {
  // Serves exactly one address and one size. A decoder that looked elsewhere, or asked for a
  // different length, would get nothing and miss the expected erase line.
  if (physical != kRequestAddress || size != sizeof(sim::FlashRequest)) return std::nullopt;
  // The offset, size and buffer given here come back in the expected line of SMI command 0x22; a
  // change here needs the same change there.
  const sim::FlashRequest request{
      .data_buffer = 0x62000, .marker = 0, .offset = 0x530000, .size = 0x1000, .status = 0};
  std::vector<std::uint8_t> bytes(sizeof(request));
  std::memcpy(bytes.data(), &request, sizeof(request));
  return bytes;
}

// One hand-written case. The lines are compared as a whole and in order, so an additional line
// fails the case just as a missing one does.
struct Sequence {
  const char *name;
  std::vector<sim::Access> accesses;
  std::vector<std::string> lines;  // "DEVICE: TEXT"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Sequence`; a failing case is then shown by its name instead of a dump of its bytes.
void PrintTo(const Sequence &sequence, std::ostream *os) { *os << sequence.name; }

// The registers as software leaves them when it raises the SMI: zero but for the one that holds
// the request's address, which the decoder follows through `ram`.
sim::SmiRegisters request_registers() {
  sim::SmiRegisters registers{};
  registers[sim::kFlashRequestRegister] = kRequestAddress;
  return registers;
}

// The values can be worked out by hand. Slave address 0x43 is 0x21 shifted left by one plus the
// read bit, while 0x40 is 0x20 with that bit clear, a write. Status 0x42 is in use (0x40) plus
// done (0x02). In the mailbox value 0x0000011000000000, bits 32-39 give command 0x10 and bits
// 40-47 domain 0x1. Mapping 0xC00FC000 lies 0xFC000 above 0xC0000000, which is device 31 (0xF8000)
// plus function 4 (0x4000). The debug line loses its trailing line break, and its tab is shown as
// \x09.
const Sequence kSequences[] = {
    {"smbus byte read",
     {out(kSmbus + 4, 0x43), out(kSmbus + 3, 0x1D), out(kSmbus + 2, 0x48),
      sim::DeviceEvent{"smbus",
                       "transaction read byte data address 0x21 (voltage regulator) register 0x1D "
                       "value 0x14: ok"},
      in(kSmbus, 0x42), in(kSmbus + 5, 0x14)},
     {"smbus: write transmit slave address <- 0x43", "smbus: write host command <- 0x1D",
      "smbus: write host control <- 0x48",
      "smbus: transaction read byte data address 0x21 (voltage regulator) register 0x1D value 0x14: ok",
      "smbus: read host status = 0x42 (done, in use)", "smbus: read host data 0 = 0x14"}},
    {"smbus byte write to a device that does not answer",
     {out(kSmbus + 4, 0x40), out(kSmbus + 3, 0x07), out(kSmbus + 5, 0x33), out(kSmbus + 2, 0x48),
      in(kSmbus, 0x41),
      sim::DeviceEvent{"smbus",
                       "transaction write byte data address 0x20 register 0x07 value 0x33: device error"},
      in(kSmbus, 0x44)},
     {"smbus: write transmit slave address <- 0x40", "smbus: write host command <- 0x07",
      "smbus: write host data 0 <- 0x33", "smbus: write host control <- 0x48",
      "smbus: read host status = 0x41 (busy, in use)",
      "smbus: transaction write byte data address 0x20 register 0x07 value 0x33: device error",
      "smbus: read host status = 0x44 (device error, in use)"}},
    {"overclocking mailbox command and its end",
     {sim::MsrWrite{sim::kOcMailboxMsr, sim::kOcMailboxBusy | 0x0000011000000000ull},
      sim::MsrRead{sim::kOcMailboxMsr, sim::kOcMailboxBusy | 0x0000011000000000ull},
      sim::MsrRead{sim::kOcMailboxMsr, 0x0000000000000750ull}, sim::MsrRead{0x1AD, 0x3A3A, true},
      sim::MsrRead{0x999, 0, false}},
     {"oc-mailbox: command 0x10 (read V/F record) domain 0x1 (graphics) data 0x00000000",
      "oc-mailbox: read busy", "oc-mailbox: read completion 0x00 (success) data 0x00000750",
      "msr: read 0x1AD (turbo ratio limit) = 0x0000000000003A3A",
      "msr: read 0x999 = 0x0000000000000000 (no such register)"}},
    {"smi with its request record",
     {sim::SmiWrite{0xB2, 1, 0x22, request_registers()}, sim::SmiWrite{0xB2, 1, 0x77, {}}},
     {"smi: command 0x22 flash service: erase offset 0x00530000 size 0x00001000 buffer 0x00062000",
      "smi: command 0x77 (no service)"}},
    {"mappings, allocations and the library's own lines",
     {sim::MemoryMap{0xC00FC000, 0x1000, true}, sim::MemoryMap{0xFED00000, 0x10, false},
      sim::MemoryAllocate{0x1000, 0}, sim::DebugLine{"register item\t06020063\r\n"}, sim::SleepCall{5}},
     {"map: 0xC00FC000 length 0x1000 (PCI 0:31.4 register 0x000)",
      "map: 0xFED00000 length 0x10 (unbacked): failed", "alloc: size 0x1000: refused",
      "debug: register item\\x0906020063", "sleep: 5 ms"}},
};

class TraceDecoderSequence : public testing::TestWithParam<Sequence> {};

std::vector<std::string> decoded(const std::vector<sim::Access> &accesses) {
  // The lock word stays 0 here, so no lock lines mix with those of the sequence.
  sim::TraceDecoder decoder(kSmbus, ram, [] { return std::optional<std::uint32_t>(0); });
  std::vector<std::string> lines;
  // Decoding has to follow the order of the accesses, since a data port's line depends on the
  // index written before it.
  for (const sim::Access &access : accesses) {
    for (const sim::TraceEvent &event : decoder.decode(access))
      lines.push_back(event.device + ": " + event.text);
  }
  return lines;
}

TEST_P(TraceDecoderSequence, GivesTheLinesOfABusAnalyser) {
  EXPECT_EQ(decoded(GetParam().accesses), GetParam().lines);
}

// With no name generator the cases are numbered from 0; the readable name comes from `PrintTo`.
INSTANTIATE_TEST_SUITE_P(Accesses, TraceDecoderSequence, testing::ValuesIn(kSequences));

// Port accesses made on the board through the driver, as a library makes
// them: what the devices made of them is in the lines.
struct PortStep {
  // True for a write. For a read, `value` is not used: what the device answered is seen in the
  // decoded line.
  bool write = false;
  std::uint16_t port = 0;
  std::uint8_t value = 0;
};

// The lines may outnumber the accesses, because devices log events of their own: the SMBus case
// makes five accesses and expects six lines, one of them the transaction.
struct BoardSequence {
  const char *name;
  std::vector<PortStep> accesses;
  std::vector<std::string> lines;
};

void PrintTo(const BoardSequence &sequence, std::ostream *os) { *os << sequence.name; }

PortStep read_of(std::uint16_t port) { return {false, port, 0}; }
PortStep write_of(std::uint16_t port, std::uint8_t value) { return {true, port, value}; }

// Most cases turn on state kept between accesses. The Super I/O chip wants its key twice in a row:
// in the second case a read comes between the two, so the later key counts as a first one again
// and 0x07 falls outside configuration mode. In the monitor case, 0x82 written to the bank select
// makes the next data read come from bank 2. The SMBus status is 0x02 here, without the in-use bit
// that the hand-written sequence shows.
const BoardSequence kBoardSequences[] = {
    {"super io watchdog count",
     {write_of(0x2E, 0x87), write_of(0x2E, 0x87), write_of(0x2E, 0x07), write_of(0x2F, 0x08),
      write_of(0x2E, 0xF9), write_of(0x2F, 0x3C), write_of(0x2E, 0xAA), read_of(0x2F)},
     {"sio: entry key", "sio: entry key: configuration mode", "sio: index reg 0x07 (logical device select)",
      "sio: write reg 0x07 (logical device select) <- 0x08", "sio: index ldn 0x08 reg 0xF9 (watchdog count)",
      "sio: write ldn 0x08 reg 0xF9 (watchdog count) <- 0x3C", "sio: exit key: configuration mode left",
      "sio: read 0xFF outside configuration mode (ignored)"}},
    {"super io entry key broken by a read",
     {write_of(0x2E, 0x87), read_of(0x2E), write_of(0x2E, 0x87), write_of(0x2E, 0x07), read_of(0x2F)},
     {"sio: entry key", "sio: read index port 0xFF outside configuration mode (ignored)", "sio: entry key",
      "sio: write index port 0x07 outside configuration mode (ignored)",
      "sio: read 0xFF outside configuration mode (ignored)"}},
    {"cmos index then data",
     {write_of(0x70, 0x40), read_of(0x71), write_of(0x72, 0x80), write_of(0x73, 0x01)},
     {"cmos: index 0x40", "cmos: read index 0x40 = 0x5A", "cmos: index 0x80 (high bank)",
      "cmos: write high index 0x80 <- 0x01"}},
    {"hardware monitor bank select then a fan bank's register",
     {write_of(0x295, 0x4E), write_of(0x296, 0x82), write_of(0x295, 0x00), read_of(0x296), read_of(0x295)},
     {"hwm: index 0x4E", "hwm: write bank select <- 0x82", "hwm: index 0x00",
      "hwm: read bank 2 reg 0x00 = 0x10", "hwm: read index 0x00"}},
    {"smbus byte read of the regulator",
     {write_of(kSmbus + 4, 0x43), write_of(kSmbus + 3, 0x1D), write_of(kSmbus + 2, 0x48), read_of(kSmbus),
      read_of(kSmbus + 5)},
     {"smbus: write transmit slave address <- 0x43", "smbus: write host command <- 0x1D",
      "smbus: write host control <- 0x48",
      "smbus: transaction read byte data address 0x21 (voltage regulator) register 0x1D value 0x00: ok",
      "smbus: read host status = 0x02 (done)", "smbus: read host data 0 = 0x00"}},
};

class BoardTraceSequence : public testing::TestWithParam<BoardSequence> {};

// On a board whose CMOS byte 0x40 holds 0x5A.
TEST_P(BoardTraceSequence, GivesTheLinesOfWhatTheDevicesDid) {
  // Starts each case on a reset board, as the whole log is compared below and entries left by an
  // earlier case would fail it.
  sim::reset_board();
  // Set on the device itself and not through ports 0x70 and 0x71, so that it adds no lines to the
  // expected ones.
  sim::board().devices().cmos().set_byte(0x40, 0x5A);
  for (const PortStep &step : GetParam().accesses) {
    std::uint32_t value = 0;
    if (step.write) {
      SetPortVal(step.port, step.value, 1);
    } else {
      // The value read is dropped on purpose; the log has it, and the expected lines check it
      // there.
      GetPortVal(step.port, &value, 1);
    }
  }
  EXPECT_EQ(decoded(sim::board().log().entries()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardTraceSequence, testing::ValuesIn(kBoardSequences));

// The decoder has no access that tells it of the lock; it notices a change by looking at the word
// when it decodes the next access, and puts the lock line before that access's own.
TEST(TraceDecoder, ReportsTheGlobalLockTakenAndLetGoBeforeTheAccessThatFollows) {
  std::uint32_t word = 0;
  // The word is captured by reference, so that assigning to it between two decodes acts as another
  // party taking or releasing the lock.
  sim::TraceDecoder decoder(kSmbus, ram, [&word] { return std::optional<std::uint32_t>(word); });
  const sim::Access unmap = sim::MemoryUnmap{0x9E300, 0x18};
  // Bit 1 of the ACPI global lock is its owned bit, so 0x2 means taken with nobody waiting.
  word = 0x2;
  const sim::TraceEvents taken = decoder.decode(unmap);
  word = 0x0;
  const sim::TraceEvents released = decoder.decode(unmap);
  // The word is still 0 from the decode before, so just the unmap line is expected.
  const sim::TraceEvents unchanged = decoder.decode(unmap);
  // An assertion, not an expectation, because the lines below index both events.
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0], (sim::TraceEvent{"lock", "global lock acquired (word 0x02)"}));
  EXPECT_EQ(taken[1], (sim::TraceEvent{"unmap", "0x0009E300 length 0x18 (ACPI FACS)"}));
  ASSERT_EQ(released.size(), 2u);
  EXPECT_EQ(released[0], (sim::TraceEvent{"lock", "global lock released (word 0x00)"}));
  EXPECT_EQ(unchanged.size(), 1u);
}

}  // namespace
