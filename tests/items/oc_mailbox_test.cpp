// The overclocking mailbox transactions against the processor's mailbox on
// the board: the exact MSR traffic and its waits, a mailbox that stays
// busy, read-backs that disagree, refused commands, the typed records and
// the voltage conversions.
#include <gmock/gmock.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <variant>
#include <vector>

#include "items/platform/oc_mailbox.h"
#include "sim/cpu/overclocking_mailbox.h"
#include "tests/items/platform_probe.h"

namespace {

using ::testing::ElementsAre;

constexpr std::uint32_t kMsr = 0x150;
constexpr std::uint32_t kReadVfCoreWord = 0x10;  // command 0x10, core, param2 0
// Preset in output variables; finding it afterwards proves that the call did not write them.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;
// Statuses of the transaction itself. A command that the processor refuses is reported apart from
// them, in the completion code.
constexpr std::uint32_t kTimeout = 0x80000012;
constexpr std::uint32_t kReadBacksDisagree = 0x80000002;

// Stands in front of the board's mailbox and notes the board's time at each access.
class TimedMailbox : public sim::MsrDevice {
 public:
  // Passes the access on to the real model, so a transaction runs as usual while its times are
  // noted.
  std::uint64_t read(std::uint32_t index) override {
    times.push_back(sim::board().clock().now());
    return sim::board().oc_mailbox().read(index);
  }
  void write(std::uint32_t index, std::uint64_t value) override {
    times.push_back(sim::board().clock().now());
    sim::board().oc_mailbox().write(index, value);
  }
  // Reads and writes share the list, so an index is the place of the access in the transaction.
  std::vector<std::uint64_t> times;
};

class OcMailbox : public FreshPlatform {
 protected:
  static sim::OverclockingMailbox &mailbox() { return sim::board().oc_mailbox(); }

  // The MSR reads and writes in the log, in order.
  static std::vector<sim::Access> MsrTraffic() {
    std::vector<sim::Access> traffic;
    for (const sim::Access &access : sim::board().log().entries()) {
      if (std::holds_alternative<sim::MsrRead>(access) || std::holds_alternative<sim::MsrWrite>(access)) {
        traffic.push_back(access);
      }
    }
    return traffic;
  }
};

TEST_F(OcMailbox, ATransactionIsAPollAWriteAPollAndTwoReadBacksWithItsWaits) {
  const PlatformProbe &oc = Load();
  auto timed = std::make_shared<TimedMailbox>();
  // Takes over the MSR from the board's own mailbox; the test keeps a shared pointer so that it
  // can look at the times afterwards.
  sim::board().msrs().attach(kMsr, timed);
  // Even a read command sends the caller's data: 0x1234 shows up in the low half of the written
  // value below.
  std::uint32_t data = 0x1234;
  std::uint32_t completion = kUntouched;
  EXPECT_EQ(oc.OcMailboxRead(kReadVfCoreWord, &data, &completion), 0u);
  EXPECT_EQ(completion, 0u);
  EXPECT_EQ(data, 0x3Au) << "the core's ratio as the processor ships";
  // The high half is 0, so the busy bit is clear and the completion code is 0; the low half is the
  // data. The poll after the write and both read-backs see this same value.
  const sim::Access answer = sim::MsrRead{kMsr, 0x3A, true};
  EXPECT_THAT(MsrTraffic(),
              ElementsAre(sim::Access{sim::MsrRead{kMsr, 0, true}},
                          sim::Access{sim::MsrWrite{kMsr, 0x8000001000001234}}, answer, answer, answer));
  EXPECT_TRUE(sim::board().log().of<sim::SleepCall>().empty()) << "the waits spin";
  // On the board's clock every tick-count read moves time on a millisecond,
  // so a wait of n ms lasts n + 2: its start, n reads, and the read that
  // finds more than n passed.
  ASSERT_EQ(timed->times.size(), 5u);
  const std::vector<std::uint64_t> &t = timed->times;
  // n is 1, so 1 + 2 = 3; for the 10 ms wait below it is 12.
  EXPECT_EQ(t[1] - t[0], 3u) << "1 ms after the poll before the write";
  EXPECT_EQ(t[2] - t[1], 0u) << "the poll follows the write at once";
  EXPECT_EQ(t[3] - t[2], 3u) << "1 ms after the poll";
  EXPECT_EQ(t[4] - t[3], 12u) << "10 ms between the two read-backs";
}

TEST_F(OcMailbox, AMailboxBusyThroughoutTimesOutWithoutBeingWritten) {
  const PlatformProbe &oc = Load();
  mailbox().set_stuck_busy(true);
  std::uint32_t data = kUntouched;
  std::uint32_t completion = kUntouched;
  EXPECT_EQ(oc.OcMailboxRead(kReadVfCoreWord, &data, &completion), kTimeout);
  EXPECT_TRUE(sim::board().log().of<sim::MsrWrite>().empty());
  // The poll before the write gives up after 1000 reads, so the command is never sent.
  EXPECT_EQ(sim::board().log().of<sim::MsrRead>().size(), 1000u);
  EXPECT_EQ(data, kUntouched);
  EXPECT_EQ(completion, kUntouched);
}

TEST_F(OcMailbox, ACommandBusyForSomeReadsIsWaitedFor) {
  // The mailbox stays busy for five reads after a command, so the poll has to repeat before the
  // read-backs.
  const PlatformProbe &oc = Load(sim::Scenario{.oc_mailbox = {.busy_reads = 5}});
  std::uint32_t data = 0;
  std::uint32_t completion = kUntouched;
  EXPECT_EQ(oc.OcMailboxRead(kReadVfCoreWord, &data, &completion), 0u);
  EXPECT_EQ(completion, 0u);
  EXPECT_EQ(data, 0x3Au);
  // The board logs a fault for a write to a busy mailbox.
  EXPECT_TRUE(sim::board().log().of<sim::Fault>().empty());
}

struct ReadBackCase {
  sim::OcReadBackDifference difference;
  std::uint32_t status;
};

TEST_F(OcMailbox, ReadBacksDifferingInOneHalfAreAcceptedAndInBothRefused) {
  const ReadBackCase cases[] = {
      {sim::OcReadBackDifference::kData, 0},
      {sim::OcReadBackDifference::kCommand, 0},
      {sim::OcReadBackDifference::kBoth, kReadBacksDisagree},
  };
  const PlatformProbe &oc = Load();
  for (const ReadBackCase &c : cases) {
    // The reads are counted for one transaction at a time.
    sim::board().log().clear();
    mailbox().set_read_back_difference(c.difference);
    std::uint32_t data = kUntouched;
    std::uint32_t completion = kUntouched;
    EXPECT_EQ(oc.OcMailboxRead(kReadVfCoreWord, &data, &completion), c.status)
        << static_cast<int>(c.difference);
    const std::vector<sim::MsrRead> reads = sim::board().log().of<sim::MsrRead>();
    // A poll on each side of the write and then the two read-backs, so index 2 is the first
    // read-back.
    ASSERT_EQ(reads.size(), 4u);
    const std::uint64_t first = reads[2].value;
    // One matching half is enough to accept the answer. The low 32 bits are the data, and the
    // completion code is the lowest byte of the high half.
    if (c.status == 0) {
      EXPECT_EQ(data, static_cast<std::uint32_t>(first)) << "from the first read-back";
      EXPECT_EQ(completion, (first >> 32) & 0xFF);
    } else {
      EXPECT_EQ(data, kUntouched);
      EXPECT_EQ(completion, kUntouched);
    }
  }
}

// A typed read of a record filled with a pattern (its inputs set); true
// when the record still holds the pattern.
using TypedRead = bool (*)(const PlatformProbe &oc, std::uint32_t *status, std::uint32_t *completion);

template <typename Record>
Record Patterned() {
  // Fills padding bytes as well, so two patterned records compare equal byte for byte.
  Record record;
  std::memset(&record, 0xA5, sizeof record);
  return record;
}

template <typename Record>
bool StillPatterned(const Record &record) {
  const Record pattern = Patterned<Record>();
  return std::memcmp(&record, &pattern, sizeof record) == 0;
}

struct TypedReadCase {
  const char *name;
  // The command that the read sends, needed to make the processor refuse just that one.
  std::uint8_t command;
  TypedRead read;
};

TEST_F(OcMailbox, ARefusedOrFailedTypedReadLeavesItsRecordUntouched) {
  const TypedReadCase cases[] = {
      {"ReadVfItem", 0x10,
       [](const PlatformProbe &oc, std::uint32_t *status, std::uint32_t *completion) {
         VF_ITEM item = Patterned<VF_ITEM>();
         // The inputs must be valid for the command to be sent as meant.
         item.Param2 = 0;
         item.DomainId = OC_DOMAIN_CORE;
         *status = oc.ReadVfItem(&item, completion);
         // Puts the pattern back over the inputs, so that any other byte the read changed is what
         // fails the comparison.
         item.Param2 = item.DomainId = 0xA5;
         return StillPatterned(item);
       }},
      {"ReadOcCapability", 0x01,
       [](const PlatformProbe &oc, std::uint32_t *status, std::uint32_t *completion) {
         OC_CAPABILITY capability = Patterned<OC_CAPABILITY>();
         capability.DomainId = OC_DOMAIN_CORE;
         *status = oc.ReadOcCapability(&capability, completion);
         capability.DomainId = 0xA5;
         return StillPatterned(capability);
       }},
      {"ReadGlobalConfig", 0x14,
       [](const PlatformProbe &oc, std::uint32_t *status, std::uint32_t *completion) {
         // This record has no inputs, so nothing needs restoring before the comparison.
         GLOBAL_CONFIG config = Patterned<GLOBAL_CONFIG>();
         *status = oc.ReadGlobalConfig(&config, completion);
         return StillPatterned(config);
       }},
  };
  const PlatformProbe &oc = Load();
  for (const TypedReadCase &c : cases) {
    std::uint32_t status = kUntouched;
    std::uint32_t completion = kUntouched;
    // The transaction itself succeeds here: the status is 0 and only the completion code tells of
    // the refusal.
    mailbox().force_completion(c.command, 0x10);
    EXPECT_TRUE(c.read(oc, &status, &completion)) << c.name << " refused by the processor";
    EXPECT_EQ(status, 0u) << c.name;
    EXPECT_EQ(completion, 0x10u) << c.name;
    mailbox().force_completion(c.command, 0);

    // Still holds 0x10 from the refusal, which would hide whether the timed-out call wrote it.
    completion = kUntouched;
    mailbox().set_stuck_busy(true);
    EXPECT_TRUE(c.read(oc, &status, &completion)) << c.name << " timed out";
    EXPECT_EQ(status, kTimeout) << c.name;
    EXPECT_EQ(completion, kUntouched) << c.name;
    // The next case starts with a refusal, which needs a mailbox that answers.
    mailbox().set_stuck_busy(false);
  }
}

TEST_F(OcMailbox, ADomainTheProcessorLacksIsReportedOnlyInTheCompletionCode) {
  const PlatformProbe &oc = Load();
  VF_ITEM item{};
  item.DomainId = 3;
  std::uint32_t completion = 0;
  EXPECT_EQ(oc.ReadVfItem(&item, &completion), 0u);
  EXPECT_NE(completion, 0u);
  // The zero from the initialisation is still there, so a caller that checks only the status would
  // take an empty record for an answer.
  EXPECT_EQ(item.VfSettings.MaxOcRatio, 0);
}

TEST_F(OcMailbox, TypedReadsUnpackTheProcessorsWords) {
  // 0x8 has bit 3 set and bit 2 clear, so the two flags read below must differ.
  const PlatformProbe &oc = Load(sim::Scenario{.oc_mailbox = {.global_config = 0x8}});
  OC_CAPABILITY capability{};
  capability.DomainId = OC_DOMAIN_RING;
  std::uint32_t completion = kUntouched;
  EXPECT_EQ(oc.ReadOcCapability(&capability, &completion), 0u);
  EXPECT_EQ(completion, 0u);
  // The low byte is the ratio limit and the next three bits are the flags, as in the 0x750 that
  // the thread test expects of the core.
  EXPECT_EQ(capability.MaxOcRatioLimit, 0x50);
  EXPECT_EQ(capability.RatioOcSupported, 1);
  EXPECT_EQ(capability.CapabilityBit9, 1);
  EXPECT_EQ(capability.CapabilityBit10, 1);
  EXPECT_EQ(capability.DomainId, OC_DOMAIN_RING);
  // Starts with both fields at 0xFF, so a field that the read skipped would show.
  GLOBAL_CONFIG config{0xFF, 0xFF};
  EXPECT_EQ(oc.ReadGlobalConfig(&config, &completion), 0u);
  EXPECT_EQ(config.ConfigBit2, 0);
  EXPECT_EQ(config.ConfigBit3, 1);
}

struct VfRecordCase {
  std::uint8_t domain;
  std::uint8_t param2;
  // From the top byte down: busy bit, second parameter, domain, command. 0x80010211 is parameter
  // 1, domain 2, command 0x11.
  std::uint32_t write_word, read_word;  // the command words sent, busy bit and all
  std::uint32_t completion;
};

TEST_F(OcMailbox, AVfRecordWrittenIsPackedAndReadsBackTheSame) {
  const VfRecordCase cases[] = {
      {OC_DOMAIN_CORE, 0, 0x80000011, 0x80000010, 0},
      {OC_DOMAIN_GRAPHICS, 0, 0x80000111, 0x80000110, 0},
      {OC_DOMAIN_RING, 0, 0x80000211, 0x80000210, 0},
      // The second parameter goes as given; the processor has one V/F record a domain.
      {OC_DOMAIN_RING, 1, 0x80010211, 0x80010210, sim::kOcCompletionInvalidParameter},
  };
  const PlatformProbe &oc = Load();
  for (const VfRecordCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "domain " << +c.domain << ", second parameter " << +c.param2);
    sim::board().log().clear();
    VF_ITEM item{};
    item.DomainId = c.domain;
    item.Param2 = c.param2;
    // The codes are millivolts times 1.024: 1250 gives 1280, and -50 gives -51.2, rounded to -51.
    item.VfSettings = {
        .MaxOcRatio = 0x35, .VoltageTargetMode = 1, .VoltageTarget = 1250, .VoltageOffset = -50};
    // Kept for the refused case, in which the processor's record has to stay as it was.
    const std::uint32_t before = mailbox().vf_record(c.domain);
    std::uint32_t completion = kUntouched;
    EXPECT_EQ(oc.WriteVfItem(item, &completion), 0u);
    EXPECT_EQ(completion, c.completion);
    EXPECT_EQ(mailbox().vf_record(c.domain),
              c.completion == 0 ? sim::oc_vf_record(0x35, 1280, true, -51) : before);

    VF_ITEM back{};
    back.DomainId = c.domain;
    back.Param2 = c.param2;
    completion = kUntouched;
    EXPECT_EQ(oc.ReadVfItem(&back, &completion), 0u);
    EXPECT_EQ(completion, c.completion);
    if (c.completion == 0) {
      // The conversions lose nothing here: 1280 comes back as 1250, and -51 is -49.8, which rounds
      // to -50. A refused read fills nothing in, so it is not compared.
      EXPECT_EQ(std::memcmp(&back, &item, sizeof item), 0);
    }
    const std::vector<sim::MsrWrite> writes = sim::board().log().of<sim::MsrWrite>();
    // One command for the write and one for the read; the assertion guards the indexing below.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].value >> 32, c.write_word);
    EXPECT_EQ(writes[1].value >> 32, c.read_word);
  }
}

struct GlobalConfigCase {
  GLOBAL_CONFIG config;
  std::uint32_t data;
};

TEST_F(OcMailbox, AGlobalConfigWriteSendsOnlyBitsTwoAndThree) {
  // Only the lowest bit of each field counts: 0xFE gives 0 and 0xFF gives 1, so the last pair
  // sends 0x8.
  const GlobalConfigCase cases[] = {{{1, 0}, 0x4}, {{0, 1}, 0x8}, {{1, 1}, 0xC}, {{0xFE, 0xFF}, 0x8}};
  const PlatformProbe &oc = Load();
  for (const GlobalConfigCase &c : cases) {
    sim::board().log().clear();
    std::uint32_t completion = kUntouched;
    EXPECT_EQ(oc.WriteGlobalConfig(c.config, &completion), 0u);
    EXPECT_EQ(completion, 0u);
    // Exactly one command goes out: the configuration is not read first, so a write replaces both
    // bits together.
    EXPECT_THAT(sim::board().log().of<sim::MsrWrite>(),
                ElementsAre(sim::MsrWrite{kMsr, 0x8000001500000000 | c.data}));
    EXPECT_EQ(mailbox().global_config(), c.data);
  }
}

enum class Conversion { kTarget, kOffset };

struct ConversionCase {
  Conversion conversion;
  std::uint8_t direction;
  // Wide enough for the unsigned targets up to 0xFFFF and the signed offsets down to -0x8000;
  // Convert narrows it to the parameter's type.
  std::int32_t input;
  std::int32_t result;
};

std::int32_t Convert(const PlatformProbe &oc, const ConversionCase &c) {
  if (c.conversion == Conversion::kTarget) {
    // A recognisable start value: an unknown direction leaves a target alone but sets an offset to
    // 0, and both still return 0.
    std::uint16_t result = 0x1234;
    EXPECT_EQ(oc.ConvertVoltageTarget(static_cast<std::uint16_t>(c.input), &result, c.direction), 0u);
    return result;
  }
  std::int16_t result = 0x1234;
  EXPECT_EQ(oc.ConvertVoltageOffset(static_cast<std::int16_t>(c.input), &result, c.direction), 0u);
  return result;
}

TEST_F(OcMailbox, VoltageConversionsBothWaysAtTheirLimits) {
  constexpr std::uint8_t kToCode = kMillivoltsToCode;
  constexpr std::uint8_t kToMv = kCodeToMillivolts;
  constexpr Conversion kTarget = Conversion::kTarget;
  constexpr Conversion kOffset = Conversion::kOffset;
  // Targets are 12-bit codes: 800 x 1.024 is 819.2, sent as 819, and back it is 799.8, rounded to
  // 800. Offsets are 11-bit two's complement: -51 is 2048 - 51 = 0x7CD. Values out of range stop
  // at the ends, 0xFFF for a target and 0x3FF or 0x400 for an offset.
  const ConversionCase cases[] = {
      {kTarget, kToCode, 0, 0},
      {kTarget, kToMv, 0, 0},
      {kTarget, kToCode, 800, 819},
      {kTarget, kToMv, 819, 800},
      {kTarget, kToCode, 3999, 0xFFF},
      {kTarget, kToCode, 4000, 0xFFF},  // 4096 capped
      {kTarget, kToCode, 0xFFFF, 0xFFF},
      {kTarget, kToMv, 0xFFF, 3999},
      {kTarget, 2, 800, 0x1234},  // left as it was
      {kOffset, kToCode, 0, 0},
      {kOffset, kToMv, 0, 0},
      {kOffset, kToCode, -50, -51},  // 0x7CD in 11 bits
      {kOffset, kToMv, 0x7CD, -50},
      {kOffset, kToCode, 1000, 0x3FF},
      {kOffset, kToCode, 2000, 0x3FF},
      {kOffset, kToCode, 0x7FFF, 0x3FF},
      {kOffset, kToCode, -1000, -1024},  // 0x400
      {kOffset, kToCode, -2000, -1024},
      {kOffset, kToCode, -0x8000, 0},  // its magnitude, masked to 15 bits, is 0
      {kOffset, kToMv, 0x400, -1000},
      {kOffset, kToMv, 0x3FF, 999},
      {kOffset, kToMv, 0x7FF, -1},
      {kOffset, 2, -50, 0},
  };
  const PlatformProbe &oc = Load();
  for (const ConversionCase &c : cases) {
    EXPECT_EQ(Convert(oc, c), c.result)
        << (c.conversion == kTarget ? "target " : "offset ") << +c.direction << " of " << c.input;
  }
  // The counter is wider than the 16-bit argument, so it can pass 0x7FFF and end the loop.
  for (std::int32_t millivolts = 1; millivolts <= 0x7FFF; ++millivolts) {
    std::int16_t code = 0;
    oc.ConvertVoltageOffset(static_cast<std::int16_t>(millivolts), &code, kToCode);
    // Bit 10 is the sign of the 11-bit code: an uncapped large positive offset would reach it and
    // lower the voltage instead of raising it.
    ASSERT_EQ(code & 0x400, 0) << millivolts << " mV sets the sign bit";
  }
}

TEST_F(OcMailbox, TransactionsOfTwoThreadsNeverInterleave) {
  // Two busy reads after each command give the other thread time to break in.
  const PlatformProbe &oc = Load(sim::Scenario{.oc_mailbox = {.busy_reads = 2}});
  constexpr int kRounds = 50;
  // Counted atomically by both threads and checked once after they are joined.
  std::atomic<int> wrong{0};
  auto reader = [&](std::uint32_t commandWord, std::uint32_t expected) {
    for (int round = 0; round < kRounds; ++round) {
      std::uint32_t data = 0;
      std::uint32_t completion = kUntouched;
      // The threads expect different data, 0x750 and 0x32, so an answer picked up from the other's
      // command counts as wrong.
      if (oc.OcMailboxRead(commandWord, &data, &completion) != 0 || completion != 0 || data != expected) {
        ++wrong;
      }
    }
  };
  std::thread capability(reader, 0x01, 0x750);  // the core's capability
  std::thread ring(reader, 0x0210, 0x32);       // the ring's V/F record
  // The threads use locals of this test by reference, so both must end before it looks at the
  // count or returns.
  capability.join();
  ring.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(sim::board().log().of<sim::Fault>().empty()) << "no write while another command was busy";
}

}  // namespace
