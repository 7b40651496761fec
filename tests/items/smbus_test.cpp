// SMBus transfers through the board's host controller: the register
// sequence, the data, and every way a transfer can fail.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "items/platform/platform_status.h"
#include "items/platform/smbus.h"
#include "sim/chipset/smbus_controller.h"
#include "tests/items/platform_probe.h"

namespace {

constexpr std::uint16_t kBase = sim::kSmbusBaseAsShipped;
constexpr std::uint8_t kRegulator = 0x21;  // the shipped board's variant
// The port read while waiting between polls; counting reads of it measures how long a transfer was
// waited for.
constexpr std::uint16_t kDelayPort = 0xED;

class Smbus : public FreshPlatform {
 protected:
  static sim::SmbusController &controller() { return sim::board().devices().smbus(); }
  static sim::SmbusRegisterFile &regulator() { return controller().device(kRegulator); }

  // Writes to the controller's registers, as (offset, value).
  static std::vector<std::pair<std::uint16_t, std::uint32_t>> ControllerWrites() {
    std::vector<std::pair<std::uint16_t, std::uint32_t>> writes;
    for (const sim::PortWrite &write : sim::board().log().of<sim::PortWrite>()) {
      // Ports are kept as offsets from the base, so expectations do not depend on where the
      // controller sits. The upper bound is exclusive, and writes outside the window are dropped.
      if (write.port >= kBase && write.port < kBase + sim::kSmbusIoSize) {
        writes.emplace_back(write.port - kBase, write.value);
      }
    }
    return writes;
  }

  // Reads are counted as well as writes, because polling the status register is itself an access
  // and, for the semaphore, one that matters.
  static std::size_t ControllerAccesses() {
    std::size_t count = ControllerWrites().size();
    for (const sim::PortRead &read : sim::board().log().of<sim::PortRead>()) {
      count += read.port >= kBase && read.port < kBase + sim::kSmbusIoSize ? 1 : 0;
    }
    return count;
  }

  // Block transfers started: each writes port 0x406 before its start.
  static std::size_t BlockTransfers() {
    std::size_t count = 0;
    for (const sim::PortWrite &write : sim::board().log().of<sim::PortWrite>()) {
      count += write.port == 0x406 ? 1 : 0;
    }
    return count;
  }

  // Reads of the two data registers (offsets 5 and 6), in order.
  static std::vector<std::uint16_t> DataRegisterReads() {
    std::vector<std::uint16_t> reads;
    for (const sim::PortRead &read : sim::board().log().of<sim::PortRead>()) {
      if (read.port == kBase + 5 || read.port == kBase + 6)
        reads.push_back(static_cast<std::uint16_t>(read.port - kBase));
    }
    return reads;
  }

  static std::size_t DelayReads() {
    std::size_t count = 0;
    for (const sim::PortRead &read : sim::board().log().of<sim::PortRead>()) {
      count += read.port == kDelayPort ? 1 : 0;
    }
    return count;
  }
};

using ControllerWrite = std::pair<std::uint16_t, std::uint32_t>;

// Every controller write of a transfer, in order: the status cleared, the
// command, the address (shifted, with the read bit), the data of a write,
// the protocol, the start, the status cleared again, the packet error
// checking switched off, and the semaphore released.
TEST_F(Smbus, EachTransferWritesTheControllerInItsOrder) {
  struct Case {
    const char *operation;
    std::function<std::uint32_t(const PlatformProbe &)> run;
    std::uint32_t result;
    std::vector<ControllerWrite> writes;
    std::vector<std::uint16_t> data_reads;  // a read takes its bytes, no more
  };
  const Case cases[] = {
      {"read byte",
       [](const PlatformProbe &smbus) { return smbus.SmbusReadByte(kRegulator, 0x8A); },
       0x5C,
       {{0x00, 0xBF},
        {0x03, 0x8A},
        {0x04, 0x43},
        {0x02, 0x08},
        {0x02, 0x48},
        {0x00, 0xBF},
        {0x0D, 0x00},
        {0x00, 0x40}},
       {5}},
      {"send byte",
       [](const PlatformProbe &smbus) {
         std::uint8_t data[32] = {};
         std::uint32_t count = 1;
         return smbus.SmbusExecute(kBase, kSmbusSendByte, kRegulator, 0x55, false, &count, data);
       },
       0,
       {{0x00, 0xBF},
        {0x03, 0x55},
        {0x04, 0x42},
        {0x05, 0x55},
        {0x02, 0x04},
        {0x02, 0x44},
        {0x00, 0xBF},
        {0x0D, 0x00},
        {0x00, 0x40}},
       {}},
      {"read word",
       [](const PlatformProbe &smbus) { return smbus.SmbusReadWord(kRegulator, 0x40); },
       0x1234,
       {{0x00, 0xBF},
        {0x03, 0x40},
        {0x04, 0x43},
        {0x02, 0x0C},
        {0x02, 0x4C},
        {0x00, 0xBF},
        {0x0D, 0x00},
        {0x00, 0x40}},
       {5, 6}},
      {"write word",
       [](const PlatformProbe &smbus) { return smbus.SmbusWriteWord(kRegulator, 0x50, 0x15678); },
       0,
       {{0x00, 0xBF},
        {0x03, 0x50},
        {0x04, 0x42},
        {0x05, 0x78},
        {0x06, 0x56},
        {0x02, 0x0C},
        {0x02, 0x4C},
        {0x00, 0xBF},
        {0x0D, 0x00},
        {0x00, 0x40}},
       {}},
  };
  const PlatformProbe &smbus = Load();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.operation);
    regulator().set_reg(0x8A, 0x5C);
    regulator().set_reg(0x40, 0x34);
    regulator().set_reg(0x41, 0x12);
    sim::board().log().clear();
    EXPECT_EQ(c.run(smbus), c.result);
    EXPECT_EQ(ControllerWrites(), c.writes);
    EXPECT_EQ(DataRegisterReads(), c.data_reads);
    EXPECT_EQ(controller().status() & 0x40, 0) << "nobody holds the controller afterwards";
  }
}

TEST_F(Smbus, AWordWriteReachesTheCommandsRegisterAndTheNext) {
  const PlatformProbe &smbus = Load();
  EXPECT_EQ(smbus.SmbusWriteWord(kRegulator, 0x50, 0x5678), 0u);
  EXPECT_EQ(regulator().reg(0x50), 0x78);
  EXPECT_EQ(regulator().reg(0x51), 0x56);
  EXPECT_EQ(regulator().reg(0x52), 0);
}

// A block transfer writes 0x02 to port 0x406 between setting its protocol
// and starting it.
TEST_F(Smbus, ABlockTransferWritesPort406BeforeItsStart) {
  const PlatformProbe &smbus = Load();
  std::uint8_t data[32] = {};
  std::uint32_t count = 32;
  sim::board().log().clear();
  EXPECT_EQ(smbus.SmbusExecute(kBase, kSmbusReadBlock, kRegulator, 0x80, false, &count, data), 0u);
  std::vector<ControllerWrite> writes;
  for (const sim::PortWrite &write : sim::board().log().of<sim::PortWrite>()) {
    if (write.port == kBase + 0x02 || write.port == 0x406) writes.emplace_back(write.port, write.value);
  }
  ASSERT_GE(writes.size(), 3u);
  const std::vector<ControllerWrite> start(writes.begin(), writes.begin() + 3);
  EXPECT_EQ(start, (std::vector<ControllerWrite>{{kBase + 0x02, 0x14}, {0x406, 0x02}, {kBase + 0x02, 0x54}}));
}

// The device answers 32 bytes from the command's register; the caller's
// count limits what is stored and receives the device's count.
TEST_F(Smbus, ABlockReadStoresNoMoreThanTheCallersCount) {
  const PlatformProbe &smbus = Load();
  for (const std::uint32_t asked : {32u, 5u}) {
    SCOPED_TRACE(asked);
    for (std::uint8_t i = 0; i < 40; ++i) regulator().set_reg(static_cast<std::uint8_t>(0x80 + i), 0xC0 + i);
    std::uint8_t data[40] = {};
    std::uint32_t count = asked;
    EXPECT_EQ(smbus.SmbusExecute(kBase, kSmbusReadBlock, kRegulator, 0x80, false, &count, data), 0u);
    EXPECT_EQ(count, 32u);
    for (std::uint32_t i = 0; i < 40; ++i) {
      EXPECT_EQ(data[i], i < asked ? 0xC0 + i : 0) << "byte " << i;
    }
  }
}

TEST_F(Smbus, AByteWriteSendsOnlyTheLowByte) {
  const PlatformProbe &smbus = Load();
  EXPECT_EQ(smbus.SmbusWriteByte(kRegulator, 0x30, 0x1FF), 0u);
  EXPECT_EQ(regulator().reg(0x30), 0xFF);
}

// The rejected calls are an empty block count and the operation codes 2 and 10. The log stays
// empty, so the checks run before the semaphore is even looked at.
TEST_F(Smbus, TheDispatcherRefusesWhatItCannotDoWithoutTouchingTheController) {
  const PlatformProbe &smbus = Load();
  std::uint8_t data[32] = {};
  std::uint32_t none = 0;
  EXPECT_EQ(smbus.SmbusExecute(kBase, kSmbusReadByte, kRegulator, 0, false, &none, data),
            kStatusInvalidParameter);
  std::uint32_t one = 1;
  EXPECT_EQ(smbus.SmbusExecute(kBase, 2, kRegulator, 0, false, &one, data), kSmbusUnsupportedOperation);
  EXPECT_EQ(smbus.SmbusExecute(kBase, 10, kRegulator, 0, false, &one, data), kSmbusUnsupportedOperation);
  EXPECT_TRUE(sim::board().log().entries().empty());
}

TEST_F(Smbus, ABlockWriteOfFortyBytesSendsThirtyTwo) {
  const PlatformProbe &smbus = Load();
  std::uint8_t data[40];
  for (std::uint8_t i = 0; i < 40; ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i);
  std::uint32_t count = 40;
  // The count is clipped and the call still returns 0, so a direct caller of the dispatcher gets
  // no sign that 8 bytes were left out. Longer data belongs in SmbusWriteBlock.
  EXPECT_EQ(smbus.SmbusExecute(kBase, kSmbusWriteBlock, kRegulator, 0x40, false, &count, data), 0u);
  EXPECT_EQ(regulator().reg(0x40), 0xA0);
  EXPECT_EQ(regulator().reg(0x40 + 31), 0xA0 + 31);
  EXPECT_EQ(regulator().reg(0x40 + 32), 0) << "nothing past 32 bytes";
}

// With at most 32 bytes per transfer, 70 bytes need several, and the device offset has to advance
// with the data. The values i + 1 differ for each byte, so a repeated or misplaced chunk is
// noticed.
TEST_F(Smbus, ALongBlockWriteGoesOutInChunks) {
  const PlatformProbe &smbus = Load();
  std::uint8_t data[70];
  for (std::uint8_t i = 0; i < 70; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
  EXPECT_EQ(smbus.SmbusWriteBlock(kRegulator, 0x80, 70, data), 0u);
  for (std::uint8_t i = 0; i < 70; ++i) EXPECT_EQ(regulator().reg(0x80 + i), i + 1);
}

TEST_F(Smbus, ALongBlockReadGetsEveryByteInChunks) {
  const PlatformProbe &smbus = Load();
  for (std::uint8_t i = 0; i < 70; ++i) regulator().set_reg(static_cast<std::uint8_t>(0x80 + i), i + 1);
  // The extra element stays 0 unless the last chunk writes beyond the requested 70 bytes.
  std::uint8_t data[71] = {};
  EXPECT_EQ(smbus.SmbusReadBlock(kRegulator, 0x80, 70, data), 0u);
  for (std::uint8_t i = 0; i < 70; ++i) EXPECT_EQ(data[i], i + 1) << "byte " << int{i};
  EXPECT_EQ(data[70], 0) << "nothing past the length";
}

TEST_F(Smbus, ABlockReadEndsWithTheErrorOfAChunkThatFailed) {
  const PlatformProbe &smbus = Load();
  // The first chunk breaks off after 10 bytes. 40 bytes would need a second chunk, so a count of
  // one shows that the loop stopped at the error.
  controller().fail_next_block_after(10);
  std::uint8_t data[40] = {};
  EXPECT_EQ(smbus.SmbusReadBlock(kRegulator, 0x80, 40, data), kStatusDeviceError);
  EXPECT_EQ(BlockTransfers(), 1u) << "no chunk after the failed one";
}

TEST_F(Smbus, ADeviceThatNeverAnswersFailsAfterItsPollsAndReleasesTheController) {
  const PlatformProbe &smbus = Load();
  controller().hang_transfers();
  sim::board().log().clear();
  // A byte read returns its data in the low byte, so an error comes back with those eight bits
  // cleared. Comparing the result with kStatusDeviceError itself would miss it; the byte write
  // returns the status whole.
  EXPECT_EQ(smbus.SmbusReadByte(kRegulator, 0x8A), kStatusDeviceError & 0xFFFFFF00);
  EXPECT_EQ(DelayReads(), 0x6000u);
  const auto writes = ControllerWrites();
  ASSERT_GE(writes.size(), 3u);
  // The clean-up runs on failure too. 0xBF clears the status bits except 0x40, which keeps the
  // semaphore held while register 0x0D is written; the final 0x40 then lets the controller go.
  EXPECT_EQ(writes[writes.size() - 3], (std::pair<std::uint16_t, std::uint32_t>{0x00, 0xBF}));
  EXPECT_EQ(writes[writes.size() - 2].first, 0x0D);
  EXPECT_EQ(writes.back(), (std::pair<std::uint16_t, std::uint32_t>{0x00, 0x40}));
}

TEST_F(Smbus, ANakOrABusErrorIsADeviceError) {
  const PlatformProbe &smbus = Load();
  controller().set_naks(kRegulator, true);
  EXPECT_EQ(smbus.SmbusWriteByte(kRegulator, 0x30, 1), kStatusDeviceError);
  EXPECT_EQ(smbus.SmbusReadByte(0x55, 0), kStatusDeviceError & 0xFFFFFF00) << "no device at that address";
  // The NAK is switched off first, so the next failure can come from the bus error alone.
  controller().set_naks(kRegulator, false);
  controller().set_bus_error(true);
  EXPECT_EQ(smbus.SmbusWriteByte(kRegulator, 0x30, 1), kStatusDeviceError);
  EXPECT_EQ(controller().status() & 0x40, 0);
}

TEST_F(Smbus, ASemaphoreHeldThroughEveryWaitFailsWithoutTouchingAnotherRegister) {
  const PlatformProbe &smbus = Load();
  controller().hold_semaphore(std::nullopt);
  sim::board().log().clear();
  EXPECT_EQ(smbus.SmbusWriteByte(kRegulator, 0x30, 1), kStatusDeviceError);
  EXPECT_TRUE(ControllerWrites().empty());
  // No register was written, so these accesses are all reads: 1 + 1000 looks at the semaphore.
  // Writing anything without holding it could disturb the transfer of whoever does.
  EXPECT_EQ(ControllerAccesses(), 1001u) << "the first look and one after each of 1000 waits";
  EXPECT_EQ(regulator().reg(0x30), 0);
}

TEST_F(Smbus, ASemaphoreReleasedInTimeIsTaken) {
  const PlatformProbe &smbus = Load();
  // The holder lets go well within the 1000 waits, so the write goes ahead as if the controller
  // had been free.
  controller().hold_semaphore(20);
  EXPECT_EQ(smbus.SmbusWriteByte(kRegulator, 0x30, 7), 0u);
  EXPECT_EQ(regulator().reg(0x30), 7);
}

TEST_F(Smbus, WithoutAControllerBaseNoControllerRegisterIsAddressed) {
  const PlatformProbe &smbus = Load();
  // The base is found through a memory mapping at this address. With the mapping refused, both
  // calls fail with their usual error forms and no port is touched.
  sim::board().faults().fail_mappings_at(0xC0000000);
  EXPECT_EQ(smbus.SmbusReadByte(kRegulator, 0x8A), kStatusDeviceError & 0xFFFFFF00);
  EXPECT_EQ(smbus.SmbusWriteByte(kRegulator, 0x30, 1), kStatusDeviceError);
  EXPECT_EQ(ControllerAccesses(), 0u);
  // One mapping attempt per call: a failed lookup is not remembered, so a later call can succeed
  // once the mapping works.
  EXPECT_EQ(sim::board().log().of<sim::MemoryMap>().size(), 2u)
      << "the base is looked for again on each call";
}

}  // namespace
