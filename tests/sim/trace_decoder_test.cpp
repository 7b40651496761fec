// The trace decoder: sequences of accesses as a library makes them, and the
// lines a bus analyser would show for them, with the state each device's
// decoding carries from one access to the next.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/board/scenario.h"
#include "sim/chipset/smbus_controller.h"
#include "sim/cpu/overclocking_mailbox.h"
#include "sim/firmware/flash_service.h"
#include "sim/trace/decoder.h"

namespace {

constexpr std::uint16_t kSmbus = sim::kSmbusBaseAsShipped;
constexpr std::uint64_t kRequestAddress = 0x61000;

sim::Access in(std::uint16_t port, std::uint32_t value) { return sim::PortRead{port, 1, value}; }
sim::Access out(std::uint16_t port, std::uint32_t value) { return sim::PortWrite{port, 1, value}; }

// A flash erase request for 0x1000 bytes at 0x530000, in RAM at kRequestAddress.
std::optional<std::vector<std::uint8_t>> ram(std::uint64_t physical, std::size_t size) {
  if (physical != kRequestAddress || size != sizeof(sim::FlashRequest)) return std::nullopt;
  const sim::FlashRequest request{
      .data_buffer = 0x62000, .marker = 0, .offset = 0x530000, .size = 0x1000, .status = 0};
  std::vector<std::uint8_t> bytes(sizeof(request));
  std::memcpy(bytes.data(), &request, sizeof(request));
  return bytes;
}

struct Sequence {
  const char *name;
  std::vector<sim::Access> accesses;
  std::vector<std::string> lines;  // "DEVICE: TEXT"
};

void PrintTo(const Sequence &sequence, std::ostream *os) { *os << sequence.name; }

sim::SmiRegisters request_registers() {
  sim::SmiRegisters registers{};
  registers[sim::kFlashRequestRegister] = kRequestAddress;
  return registers;
}

const Sequence kSequences[] = {
    {"super io watchdog count",
     {out(0x2E, 0x87), out(0x2E, 0x87), out(0x2E, 0x07), out(0x2F, 0x08), out(0x2E, 0xF9), out(0x2F, 0x3C),
      out(0x2E, 0xAA), in(0x2F, 0xFF)},
     {"sio: entry key", "sio: entry key: configuration mode", "sio: index reg 0x07 (logical device select)",
      "sio: write reg 0x07 (logical device select) <- 0x08", "sio: index ldn 0x08 reg 0xF9 (watchdog count)",
      "sio: write ldn 0x08 reg 0xF9 (watchdog count) <- 0x3C", "sio: exit key: configuration mode left",
      "sio: read 0xFF outside configuration mode (ignored)"}},
    {"cmos index then data",
     {out(0x70, 0x40), in(0x71, 0x5A), out(0x72, 0x80), out(0x73, 0x01)},
     {"cmos: index 0x40", "cmos: read index 0x40 = 0x5A", "cmos: index 0x80 (high bank)",
      "cmos: write high index 0x80 <- 0x01"}},
    {"smbus byte read",
     {out(kSmbus + 4, 0x43), out(kSmbus + 3, 0x1D), out(kSmbus + 2, 0x48), in(kSmbus, 0x42),
      in(kSmbus + 5, 0x14)},
     {"smbus: write transmit slave address <- 0x43", "smbus: write host command <- 0x1D",
      "smbus: write host control <- 0x48", "smbus: read host status = 0x42 (done, in use)",
      "smbus: read host data 0 = 0x14",
      "smbus: transaction read byte data address 0x21 (voltage regulator) register 0x1D value 0x14: ok"}},
    {"smbus byte write to a device that does not answer",
     {out(kSmbus + 4, 0x40), out(kSmbus + 3, 0x07), out(kSmbus + 5, 0x33), out(kSmbus + 2, 0x48),
      in(kSmbus, 0x41), in(kSmbus, 0x44)},
     {"smbus: write transmit slave address <- 0x40", "smbus: write host command <- 0x07",
      "smbus: write host data 0 <- 0x33", "smbus: write host control <- 0x48",
      "smbus: read host status = 0x41 (busy, in use)",
      "smbus: read host status = 0x44 (device error, in use)",
      "smbus: transaction write byte data address 0x20 (voltage regulator) register 0x07 value 0x33: device "
      "error"}},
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

TEST_P(TraceDecoderSequence, GivesTheLinesOfABusAnalyser) {
  sim::TraceDecoder decoder(kSmbus, ram, [] { return std::optional<std::uint32_t>(0); });
  std::vector<std::string> lines;
  for (const sim::Access &access : GetParam().accesses) {
    for (const sim::TraceEvent &event : decoder.decode(access))
      lines.push_back(event.device + ": " + event.text);
  }
  EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Accesses, TraceDecoderSequence, testing::ValuesIn(kSequences));

TEST(TraceDecoder, ReportsTheGlobalLockTakenAndLetGoBeforeTheAccessThatFollows) {
  std::uint32_t word = 0;
  sim::TraceDecoder decoder(kSmbus, ram, [&word] { return std::optional<std::uint32_t>(word); });
  const sim::Access unmap = sim::MemoryUnmap{0x9E300, 0x18};
  word = 0x2;
  const sim::TraceEvents taken = decoder.decode(unmap);
  word = 0x0;
  const sim::TraceEvents released = decoder.decode(unmap);
  const sim::TraceEvents unchanged = decoder.decode(unmap);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0], (sim::TraceEvent{"lock", "global lock acquired (word 0x02)"}));
  EXPECT_EQ(taken[1], (sim::TraceEvent{"unmap", "0x0009E300 length 0x18 (ACPI FACS)"}));
  ASSERT_EQ(released.size(), 2u);
  EXPECT_EQ(released[0], (sim::TraceEvent{"lock", "global lock released (word 0x00)"}));
  EXPECT_EQ(unchanged.size(), 1u);
}

}  // namespace
