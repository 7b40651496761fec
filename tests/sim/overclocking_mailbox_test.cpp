// The processor's overclocking mailbox through MSR 0x150, driven as
// software drives it: a command written with the busy bit, then reads until
// busy clears. Its records, its busy time, what it refuses, and its fault
// knobs.
#include <gmock/gmock.h>

#include "board_test.h"
#include "contract/driver.h"
#include "sim/cpu/overclocking_mailbox.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

// Bit 63 starts a command when it is written as 1, and reads as 1 until the command has ended.
constexpr std::uint64_t kMailboxBusy = 1ull << 63;

// Packs the second parameter into bits 55..48, the domain into 47..40, the command into 39..32 and
// the data word below. The fields are widened before the shift, which would otherwise be done in
// int. Command 0x11 on domain 2 with data 0x28 gives 0x8000021100000028.
std::uint64_t request(std::uint8_t command, std::uint8_t domain, std::uint32_t data,
                      std::uint8_t param2 = 0) {
  return kMailboxBusy | std::uint64_t{param2} << 48 | std::uint64_t{domain} << 40 |
         std::uint64_t{command} << 32 | data;
}

// The driver takes the register as two 32-bit words, the low one first; read_mailbox() joins them
// in the same order.
void write_mailbox(std::uint64_t value) {
  const std::uint32_t words[2] = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  Xelt_WriteMSR(sim::kOcMailboxMsr, words);
}

// A read is not passive: it uses up one of the configured busy reads or ends the pending command,
// so an additional read in a test can change what follows.
std::uint64_t read_mailbox() {
  std::uint32_t words[2] = {};
  Xelt_ReadMSR(sim::kOcMailboxMsr, words);
  return std::uint64_t{words[1]} << 32 | words[0];
}

// The completion code takes the place of the command byte in bits 39..32, so it means something
// only once busy is clear. The cast drops the domain and the bits above it.
std::uint8_t completion(std::uint64_t value) { return static_cast<std::uint8_t>(value >> 32); }
std::uint32_t data(std::uint64_t value) { return static_cast<std::uint32_t>(value); }

// One command on a mailbox that ends it at once: the register after it.
std::uint64_t run(std::uint8_t command, std::uint8_t domain, std::uint32_t data_word = 0,
                  std::uint8_t param2 = 0) {
  // There is no polling: on a mailbox with busy reads configured, the one read would return the
  // command still busy.
  write_mailbox(request(command, domain, data_word, param2));
  return read_mailbox();
}

class OcMailboxTest : public BoardTest {
 protected:
  static sim::OverclockingMailbox &mailbox() { return board().oc_mailbox(); }
};

struct ReadCase {
  std::uint8_t command;
  std::uint8_t domain;
  std::uint32_t answer;
};

TEST_F(OcMailboxTest, ReadCommandsAnswerWithTheUnlockedProcessorsRecords) {
  // In 0x750 the low byte is the highest ratio, 0x50. The system agent's 0x600 has 0 there, as it
  // offers no ratio overclocking.
  const ReadCase cases[] = {
      {sim::kOcReadCapability, sim::kOcDomainCore, 0x750},
      {sim::kOcReadCapability, sim::kOcDomainGraphics, 0x750},
      {sim::kOcReadCapability, sim::kOcDomainRing, 0x750},
      {sim::kOcReadCapability, sim::kOcDomainSystemAgent, 0x600},
      {sim::kOcReadCapability, sim::kOcDomainL2, 0x600},
      {sim::kOcReadVfRecord, sim::kOcDomainCore, 0x3A},
      {sim::kOcReadGlobalConfig, 0, 0},
      {sim::kOcReadAvxRatioOffset, 0, 0},
  };
  for (const ReadCase &c : cases) {
    const std::uint64_t answer = run(c.command, c.domain);
    // Compares the whole register: a capability read for domain 2 must give 0x0000020000000750,
    // with the domain still in its place and the command byte replaced by completion 0.
    EXPECT_EQ(answer, std::uint64_t{c.domain} << 40 | c.answer)
        << std::hex << "command " << +c.command << " domain " << +c.domain
        << ": busy clear, completion 0, parameters kept";
  }
}

struct WriteCase {
  std::uint8_t write;
  std::uint8_t read;
  std::uint8_t domain;
  std::uint32_t (*stored)();
};

TEST_F(OcMailboxTest, WriteCommandsStoreTheirWordForTheMatchingRead) {
  // The stored functions look at the mailbox object directly, so a write that only left its word
  // in the register, without storing it, would be noticed.
  const WriteCase cases[] = {
      {sim::kOcWriteVfRecord, sim::kOcReadVfRecord, sim::kOcDomainSystemAgent,
       [] { return mailbox().vf_record(sim::kOcDomainSystemAgent); }},
      {sim::kOcWriteGlobalConfig, sim::kOcReadGlobalConfig, 0, [] { return mailbox().global_config(); }},
      {sim::kOcWriteAvxRatioOffset, sim::kOcReadAvxRatioOffset, 0,
       [] { return mailbox().avx_ratio_offset(); }},
  };
  // Voltage fields only: the system agent offers no ratio overclocking.
  constexpr std::uint32_t kWord = 0xF9A33300;
  for (const WriteCase &c : cases) {
    const std::uint64_t written = run(c.write, c.domain, kWord);
    EXPECT_EQ(completion(written), 0) << std::hex << +c.write;
    EXPECT_EQ(data(written), kWord) << "a write leaves its data word in place";
    EXPECT_EQ(c.stored(), kWord);
    // Reads the word back with a new command of data 0, so the answer cannot be the written word
    // left over in the register.
    EXPECT_EQ(data(run(c.read, c.domain)), kWord) << std::hex << +c.read;
  }
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainCore), 0x3Au) << "other domains keep their records";
}

TEST_F(OcMailboxTest, ACommandStaysBusyForTheConfiguredReadsAndActsWhenItEnds) {
  sim::reset_board(sim::Scenario{.firmware = false, .oc_mailbox = {.busy_reads = 2}});
  const std::uint64_t command = request(sim::kOcWriteVfRecord, sim::kOcDomainRing, 0x28);
  write_mailbox(command);
  // With two busy reads, the first two reads return the command unchanged and the third ends it.
  // The write takes effect only in that third read, so the ring's record is still 0x32 in between.
  EXPECT_EQ(read_mailbox(), command) << "as written, busy bit and all";
  EXPECT_EQ(read_mailbox(), command);
  EXPECT_TRUE(mailbox().busy());
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainRing), 0x32u) << "not yet done";
  // Domain 2 stays in bits 47..40, the command byte has become completion 0, and the busy bit is
  // gone.
  EXPECT_EQ(read_mailbox(), 0x0000020000000028u);
  EXPECT_FALSE(mailbox().busy());
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainRing), 0x28u);
  EXPECT_EQ(read_mailbox(), 0x0000020000000028u) << "the result stays until the next command";
}

struct RefusedCase {
  std::uint8_t command;
  std::uint8_t domain;
  std::uint32_t data;
};

TEST_F(OcMailboxTest, UnknownCommandsAndMissingDomainsAreRefusedAndChangeNothing) {
  // The settings are handed over when the board is made, so the domain is removed first and the
  // reset comes after it.
  sim::OcMailboxSettings without_graphics;
  without_graphics.domains.erase(sim::kOcDomainGraphics);
  sim::reset_board(sim::Scenario{.firmware = false, .oc_mailbox = without_graphics});
  // Domains 3 and 6 do not exist, graphics has been removed, and 0x42 and 0x12 are no commands.
  // The writes carry a non-zero word, so one stored by mistake would show in the checks after the
  // loop.
  const RefusedCase cases[] = {
      {sim::kOcReadVfRecord, 3, 0},           {sim::kOcWriteVfRecord, 3, 0x12345678},
      {sim::kOcReadCapability, 6, 0},         {sim::kOcWriteVfRecord, sim::kOcDomainGraphics, 0x12345678},
      {0x42, sim::kOcDomainCore, 0x12345678}, {0x12, sim::kOcDomainCore, 0x12345678},
  };
  for (const RefusedCase &c : cases) {
    const std::uint64_t answer = run(c.command, c.domain, c.data);
    EXPECT_NE(completion(answer), 0) << std::hex << "command " << +c.command << " domain " << +c.domain;
    EXPECT_EQ(data(answer), c.data) << "the data word as written";
  }
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainCore), 0x3Au);
  EXPECT_EQ(mailbox().global_config(), 0u);
  EXPECT_EQ(mailbox().avx_ratio_offset(), 0u);
  // Asking for the record of a missing domain throws; it does not give 0, which could pass for a
  // real record.
  EXPECT_THROW(mailbox().vf_record(sim::kOcDomainGraphics), std::out_of_range);
}

struct RefusedFieldCase {
  const char *name;
  std::uint8_t command, domain, param2;
  std::uint32_t data;
  const char *fault;
};

TEST_F(OcMailboxTest, FieldsTheProcessorRefusesChangeNothingAndAreLoggedAsFaults) {
  // The system agent is left with voltage offsets only and L2 with voltage targets only, so a
  // refused target and a refused offset can each be provoked separately.
  sim::OcMailboxSettings settings;
  settings.domains[sim::kOcDomainSystemAgent].capability =
      sim::oc_capability(0, sim::kOcVoltageOffsetSupported);
  settings.domains[sim::kOcDomainL2].capability = sim::oc_capability(0, sim::kOcVoltageTargetSupported);
  sim::reset_board(sim::Scenario{.firmware = false, .oc_mailbox = settings});
  const auto vf = [](std::uint8_t ratio, std::uint16_t target, bool mode, std::int16_t offset) {
    return sim::oc_vf_record(ratio, target, mode, offset);
  };
  // Each case breaks a single rule, so the fault's text shows which check refused it. Target mode
  // with a target of 0 is refused too: the mode bit alone counts as use of a target.
  const RefusedFieldCase cases[] = {
      {"V/F read, second parameter 1", sim::kOcReadVfRecord, sim::kOcDomainCore, 1, 0,
       "command 0x10 refused: a second parameter other than 0"},
      {"V/F read, second parameter 0xFF", sim::kOcReadVfRecord, sim::kOcDomainGraphics, 0xFF, 0,
       "command 0x10 refused: a second parameter other than 0"},
      {"V/F write, second parameter 1", sim::kOcWriteVfRecord, sim::kOcDomainRing, 1, vf(0x28, 0, false, 0),
       "command 0x11 refused: a second parameter other than 0"},
      {"capability, second parameter 2", sim::kOcReadCapability, sim::kOcDomainCore, 2, 0,
       "command 0x1 refused: a second parameter other than 0"},
      {"global configuration with a domain", sim::kOcWriteGlobalConfig, 1, 0, 0x4,
       "command 0x15 refused: parameters on a whole-processor command"},
      {"global configuration, second parameter", sim::kOcReadGlobalConfig, 0, 1, 0,
       "command 0x14 refused: parameters on a whole-processor command"},
      {"AVX offset with a domain", sim::kOcWriteAvxRatioOffset, 2, 0, 0x60,
       "command 0x1B refused: parameters on a whole-processor command"},
      {"AVX offset, second parameter", sim::kOcReadAvxRatioOffset, 0, 3, 0,
       "command 0x1A refused: parameters on a whole-processor command"},
      {"core ratio 0x51, the limit 0x50", sim::kOcWriteVfRecord, sim::kOcDomainCore, 0, vf(0x51, 0, false, 0),
       "command 0x11 refused: a ratio above the domain's limit"},
      {"ratio on the system agent", sim::kOcWriteVfRecord, sim::kOcDomainSystemAgent, 0, vf(1, 0, false, 0),
       "command 0x11 refused: a ratio on a domain without ratio overclocking"},
      {"voltage target without targets", sim::kOcWriteVfRecord, sim::kOcDomainSystemAgent, 0,
       vf(0, 0x500, false, 0), "command 0x11 refused: a voltage target on a domain without voltage targets"},
      {"target mode without targets", sim::kOcWriteVfRecord, sim::kOcDomainSystemAgent, 0, vf(0, 0, true, 0),
       "command 0x11 refused: a voltage target on a domain without voltage targets"},
      {"voltage offset without offsets", sim::kOcWriteVfRecord, sim::kOcDomainL2, 0, vf(0, 0, false, -1),
       "command 0x11 refused: a voltage offset on a domain without voltage offsets"},
  };
  for (const RefusedFieldCase &c : cases) {
    SCOPED_TRACE(c.name);
    board().log().clear();
    const std::uint64_t answer = run(c.command, c.domain, c.data, c.param2);
    EXPECT_EQ(completion(answer), sim::kOcCompletionInvalidParameter);
    EXPECT_EQ(data(answer), c.data) << "the data word as written";
    // A refused command logs exactly one fault; the log is cleared in each pass to keep the cases
    // apart.
    EXPECT_THAT(board().log().of<sim::Fault>(),
                ElementsAre(sim::Fault{std::string("overclocking mailbox ") + c.fault}));
  }
  // The records still have the values they had on the new board, so not even part of a refused
  // word was stored.
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainCore), 0x3Au);
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainRing), 0x32u);
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainSystemAgent), 0u);
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainL2), 0u);
  EXPECT_EQ(mailbox().global_config(), 0u);
  EXPECT_EQ(mailbox().avx_ratio_offset(), 0u);
}

TEST_F(OcMailboxTest, FieldsTheDomainOffersAreTaken) {
  sim::OcMailboxSettings settings;
  settings.domains[sim::kOcDomainSystemAgent].capability =
      sim::oc_capability(0, sim::kOcVoltageOffsetSupported);
  settings.domains[sim::kOcDomainL2].capability = sim::oc_capability(0, sim::kOcVoltageTargetSupported);
  // Graphics starts with ratio 0x60, above its limit of 0x50. A write that keeps this ratio and
  // changes only the voltage fields must be taken: the limit holds for a new ratio, not for the
  // one already in the record.
  settings.domains[sim::kOcDomainGraphics].vf_record = sim::oc_vf_record(0x60, 0, false, 0);
  sim::reset_board(sim::Scenario{.firmware = false, .oc_mailbox = settings});
  // The limit itself is allowed: core takes 0x50 here, while 0x51 is refused in the test above. A
  // ratio of 0 is taken as well.
  const struct {
    const char *name;
    std::uint8_t domain;
    std::uint32_t record;
  } cases[] = {
      {"core ratio 0x50, the limit", sim::kOcDomainCore, sim::oc_vf_record(0x50, 0x500, true, -20)},
      {"core ratio 0", sim::kOcDomainCore, sim::oc_vf_record(0, 0, false, 0)},
      {"a ratio above the limit kept as it was", sim::kOcDomainGraphics,
       sim::oc_vf_record(0x60, 0x400, false, 5)},
      {"offset only", sim::kOcDomainSystemAgent, sim::oc_vf_record(0, 0, false, -1)},
      {"target only", sim::kOcDomainL2, sim::oc_vf_record(0, 0xFFF, true, 0)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(completion(run(sim::kOcWriteVfRecord, c.domain, c.record)), 0);
    EXPECT_EQ(mailbox().vf_record(c.domain), c.record);
  }
  EXPECT_THAT(board().log().of<sim::Fault>(), testing::IsEmpty());
}

TEST_F(OcMailboxTest, AWriteWithoutTheBusyBitStartsNothing) {
  // Without bit 63 the word is not even kept in the register, which still reads 0.
  write_mailbox(request(sim::kOcWriteGlobalConfig, 0, 0xC) & ~kMailboxBusy);
  EXPECT_EQ(read_mailbox(), 0u);
  EXPECT_EQ(mailbox().global_config(), 0u);
}

TEST_F(OcMailboxTest, AWriteWhileBusyIsLostAndLoggedAsAFault) {
  // One busy read keeps the first command pending while the second is written, so the second one
  // is lost.
  mailbox().set_busy_reads(1);
  write_mailbox(request(sim::kOcWriteGlobalConfig, 0, 0x4));
  write_mailbox(request(sim::kOcWriteGlobalConfig, 0, 0x8));
  EXPECT_THAT(board().log().of<sim::Fault>(),
              ElementsAre(sim::Fault{"write to the overclocking mailbox while it is busy"}));
  // Uses up the one busy read. The next read ends the first command, so 0x4 arrives and 0x8 never
  // does.
  read_mailbox();
  EXPECT_EQ(data(read_mailbox()), 0x4u);
  EXPECT_EQ(mailbox().global_config(), 0x4u);
}

TEST_F(OcMailboxTest, AStuckMailboxReadsBusyAndEndsNothingUntilReleased) {
  mailbox().set_stuck_busy(true);
  EXPECT_EQ(read_mailbox(), kMailboxBusy) << "busy even before any command";
  // Lost, with a fault, because a stuck mailbox counts as busy although no command is pending.
  write_mailbox(request(sim::kOcWriteGlobalConfig, 0, 0x4));
  EXPECT_EQ(board().log().of<sim::Fault>().size(), 1u);
  mailbox().set_stuck_busy(false);
  const std::uint64_t command = request(sim::kOcWriteGlobalConfig, 0, 0x8);
  write_mailbox(command);
  // Set after the command was accepted but before any read, so the command stays pending. No
  // number of reads ends it until the release, after which the next read does.
  mailbox().set_stuck_busy(true);
  EXPECT_EQ(read_mailbox(), command);
  EXPECT_EQ(read_mailbox(), command);
  EXPECT_EQ(mailbox().global_config(), 0u);
  mailbox().set_stuck_busy(false);
  EXPECT_EQ(read_mailbox(), 0x8u);
  EXPECT_EQ(mailbox().global_config(), 0x8u);
}

TEST_F(OcMailboxTest, AForcedCompletionEndsOnlyItsCommandAndChangesNothing) {
  mailbox().force_completion(sim::kOcReadVfRecord, 0x10);
  mailbox().force_completion(sim::kOcWriteVfRecord, 0x07);
  // The forced code 0x10 stands in bits 39..32 and the data word is the 0 that was written, not
  // the record 0x3A.
  EXPECT_EQ(run(sim::kOcReadVfRecord, sim::kOcDomainCore), 0x0000001000000000u)
      << "the code given, the data word as written";
  EXPECT_EQ(completion(run(sim::kOcWriteVfRecord, sim::kOcDomainCore, 0x40)), 0x07);
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainCore), 0x3Au);
  EXPECT_EQ(run(sim::kOcReadCapability, sim::kOcDomainCore), 0x750u);
  // A code of 0 takes the forcing away, and the command answers with the record again.
  mailbox().force_completion(sim::kOcReadVfRecord, 0);
  EXPECT_EQ(run(sim::kOcReadVfRecord, sim::kOcDomainCore), 0x3Au);
}

struct DifferenceCase {
  sim::OcReadBackDifference difference;
  bool data_differs;
  bool command_differs;
};

TEST_F(OcMailboxTest, ReadBacksOfAFinishedCommandDifferInTheChosenHalves) {
  const DifferenceCase cases[] = {
      {sim::OcReadBackDifference::kNone, false, false},
      {sim::OcReadBackDifference::kData, true, false},
      {sim::OcReadBackDifference::kCommand, false, true},
      {sim::OcReadBackDifference::kBoth, true, true},
  };
  for (const DifferenceCase &c : cases) {
    mailbox().set_read_back_difference(c.difference);
    // The order matters: a braced list is evaluated from left to right, so run() ends the command
    // before the three further reads.
    const std::uint64_t reads[] = {run(sim::kOcReadVfRecord, sim::kOcDomainCore), read_mailbox(),
                                   read_mailbox(), read_mailbox()};
    EXPECT_EQ(reads[0], 0x3Au) << "the first read after the end is the answer";
    for (int i = 1; i < 4; ++i) {
      // Each read is compared with the one before it, so a chosen half must change on every read,
      // not just once.
      EXPECT_EQ(data(reads[i - 1]) != data(reads[i]), c.data_differs) << static_cast<int>(c.difference);
      EXPECT_EQ(reads[i - 1] >> 32 != reads[i] >> 32, c.command_differs) << static_cast<int>(c.difference);
      // The upper half may differ only outside bits 39..32; otherwise software would take the
      // changed read for a failed command.
      EXPECT_EQ(completion(reads[i]), 0) << "the completion code itself never changes";
    }
  }
}

}  // namespace
}  // namespace sim_test
