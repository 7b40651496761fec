// The adaptive core, system-agent and L2 voltages through the loaded library
// and the host, against the processor's overclocking mailbox: their
// sub-value tables, the mappings to each domain's V/F settings, the target
// that a processor not fully unlocked drops, mailbox failures, hiding, and
// host buffers that end where memory ends.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/item_text.h"
#include "sim/board/scenarios.h"
#include "sim/cpu/overclocking_mailbox.h"
#include "tests/items/data_lists.h"
#include "tests/items/loaded_library.h"
#include "tests/items/setting_offsets.h"

namespace {

// The three voltages under test share the top ID byte 0x03, and the domain, table and registration
// checks below tell them apart by these whole IDs.
constexpr ITEM_ID kCoreAdaptive = 0x030D0012;
constexpr ITEM_ID kSystemAgent = 0x030D0022;
constexpr ITEM_ID kL2 = 0x030D0023;

// Three rows of seven words and one terminator word make 22 words, or 88 bytes. The tests count on
// this exact size: one byte less is refused, and a larger buffer is filled only this far.
constexpr std::uint32_t kTableBytes = 88;
constexpr std::uint32_t kTableWords = kTableBytes / 4;
// Fills a buffer before a read, so that a word the item left alone can be told from one it wrote,
// zero included.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// The registration test sets the voltage mode byte in the first of these variables and the
// efficient core count in the second.
const sim::VariableName kOcmrSettings{u"VARSTORE_OCMR_SETTINGS_NAME", sim::kOverclockingGuid};
const sim::VariableName kOcmrApData{u"VARSTORE_OCMR_SETTINGS_AP_DATA_NAME", sim::kOverclockingGuid};
constexpr std::uint32_t kEfficientCoreCountOffset = 1;

// Any ID but the first two falls through to the L2 domain, so a fourth voltage needs its own
// branch here.
std::uint8_t DomainOf(ITEM_ID id) {
  return id == kCoreAdaptive  ? sim::kOcDomainCore
         : id == kSystemAgent ? sim::kOcDomainSystemAgent
                              : sim::kOcDomainL2;
}

// A V/F record's fields as codes.
struct VfFields {
  // The ratio belongs to no sub-value. The write tests compare it to show that a write carries it
  // over unchanged.
  std::uint32_t ratio;
  // Codes run at 1.024 per millivolt, rounded: 950 mV is 972.8, stored as 973, and 700 mV is
  // 716.8, stored as 717. Code 0 stands for no target.
  std::uint32_t target_code;
  bool mode;
  // Kept as the raw two's complement field without sign extension, so a negative offset compares
  // as a large number: code -51 is 2048 - 51 = 1997, or 0x7CD.
  std::uint32_t offset_field;  // 11 bits

  bool operator==(const VfFields &) const = default;
};

// Each field is shifted down before it is masked, except the mode, which is tested in place. Bits
// outside these four fields are dropped, so a comparison of VfFields says nothing about them.
VfFields FieldsOf(std::uint32_t record) {
  return {record & sim::kOcVfRatioMask, record >> sim::kOcVfTargetShift & sim::kOcVfTargetMask,
          (record & sim::kOcVfTargetMode) != 0, record >> sim::kOcVfOffsetShift & sim::kOcVfOffsetMask};
}

// GoogleTest prints both sides of a failed comparison through this operator. The stream is set
// back to decimal at the end, or later numbers in the same message would come out in hex.
std::ostream &operator<<(std::ostream &out, const VfFields &fields) {
  return out << "{ratio " << fields.ratio << ", target " << fields.target_code << ", mode " << fields.mode
             << ", offset 0x" << std::hex << fields.offset_field << std::dec << "}";
}

// The board as shipped: a fully unlocked processor with 8 efficient cores
// and the voltage mode byte at 0, so all three voltages are registered.
class AdaptiveVoltages : public LoadedLibrary {
 protected:
  // Looked up anew on each call and not kept, so a test reaches the mailbox of whichever board is
  // current.
  static sim::OverclockingMailbox &mailbox() { return sim::board().oc_mailbox(); }

  // Calls the item's read callback directly with a record built here, so a test can pass a null
  // pointer, a size that is too small or a pointer into guarded memory. The record comes back by
  // value, with the status and size that the item answered.
  static ITEM_STATUS Read(ITEM_ID id, std::uint32_t *data, std::uint32_t size) {
    ITEM_STATUS record{};
    record.data = data;
    record.data_size = size;
    return *catalogue().callbacks(catalogue().position_of(id)).read(&record);
  }

  // The write counterpart of Read. The size is in bytes and need not be a whole number of pairs,
  // which the page-end test makes use of.
  static ITEM_STATUS Write(ITEM_ID id, std::uint32_t *data, std::uint32_t size) {
    ITEM_STATUS record{};
    record.data = data;
    record.data_size = size;
    return *catalogue().callbacks(catalogue().position_of(id)).write(&record);
  }

  // Through the catalogue's buffer form, which passes an empty list as no buffer.
  static ITEM_STATUS Write(ITEM_ID id, std::vector<std::uint32_t> pairs) {
    return catalogue().write(catalogue().position_of(id), 0, 0, pairs);
  }

  // The sub-values a read hands the host.
  static std::vector<std::int32_t> SubValues(ITEM_ID id) {
    // A failed read is reported but does not stop the helper, which then returns the values of the
    // fill pattern.
    std::vector<std::uint32_t> table(kTableWords, kUntouched);
    const ITEM_STATUS read = catalogue().read(catalogue().position_of(id), table);
    EXPECT_EQ(read.status, STS_SUCCESS);
    // SubValue is the second word of each seven-word row, hence words 1, 8 and 15. They are cast
    // to signed so that cases can list them as plain integers.
    return {static_cast<std::int32_t>(table[1]), static_cast<std::int32_t>(table[8]),
            static_cast<std::int32_t>(table[15])};
  }

  // Sets the global configuration word as software would, through the register.
  static void SetGlobalConfig(std::uint32_t word) {
    // One 64-bit register write carries the busy bit, the command in its own field and the
    // configuration word in the low bits.
    mailbox().write(sim::kOcMailboxMsr, sim::kOcMailboxBusy |
                                            std::uint64_t{sim::kOcWriteGlobalConfig} << sim::kOcCommandShift |
                                            word);
    mailbox().read(sim::kOcMailboxMsr);
  }
};

// Minimum, step and count together give a row's range. 0xFFFC19 is -999 in 24 bits, so a count of
// 1999 covers -999 to +999 mV. The targets cover 250 to 1920 mV for the core (250 + 1670), 700 to
// 1600 mV for the system agent and 700 to 1800 mV for L2. The core and L2 offsets show 999 as
// shipped because a sub-value counts steps up from the minimum, and 999 steps up is 0 mV.
TEST_F(AdaptiveVoltages, EachReadHandsTheHostItsTableOfThreeSubValues) {
  // SubIndex, SubValue, SubFlags, SubDefault, SubMinimum, SubStep, SubCount per row.
  const struct {
    ITEM_ID id;
    std::vector<std::uint32_t> table;
  } cases[] = {
      {kCoreAdaptive, {0,   999, 0x08000000, 0, 0xFFFC19, 1,          1999, 1, 0, 0x08000000, 750,
                       250, 1,   1671,       2, 0,        0x08000000, 0,    0, 1, 2,          kEnd}},
      {kSystemAgent, {0,   0, 0x08000000, 0, 0, 1,          1000, 1, 0, 0x08000000, 300,
                      700, 1, 901,        2, 0, 0x08000000, 0,    0, 1, 2,          kEnd}},
      {kL2, {0,   999, 0x08000000, 0, 0xFFFC19, 1,          1999, 1, 0, 0x08000000, 750,
             700, 1,   1101,       2, 0,        0x08000000, 0,    0, 1, 2,          kEnd}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(host::id_text(c.id));
    const ITEM_INFO info = catalogue().describe(catalogue().position_of(c.id));
    EXPECT_EQ(info.flags, ITEM_FLAG_ATTRIBUTE27);
    EXPECT_EQ(info.count, 0);
    // One word more than the table needs is offered, so the test can see both that the answered
    // size shrinks to 88 bytes and that the extra word stays untouched.
    std::vector<std::uint32_t> table(kTableWords + 1, kUntouched);
    const ITEM_STATUS read = Read(c.id, table.data(), (kTableWords + 1) * 4);
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.data_size, kTableBytes);
    EXPECT_EQ(std::vector<std::uint32_t>(table.begin(), table.end() - 1), c.table);
    EXPECT_EQ(table.back(), kUntouched) << "nothing past the table";
  }
}

// A sub-value is the millivolt value less the row's minimum. Core code 973 is 950 mV and reads as
// 950 - 250 = 700, while the same code on L2 reads as 950 - 700 = 250. Offset code -51 is -50 mV
// and reads as -50 + 999 = 949; the system agent's offsets start at 0, so +30 mV reads as 30. A
// target at the minimum reads as 0, the same as no target at all.
TEST_F(AdaptiveVoltages, ReadsMapEachDomainsSettingsToSubValues) {
  const struct {
    ITEM_ID id;
    std::uint16_t target_code;
    bool mode;
    std::int16_t offset_code;
    std::vector<std::int32_t> sub_values;
  } cases[] = {
      {kCoreAdaptive, 973, true, -51, {949, 700, 1}},  // -50 mV, 950 mV
      {kSystemAgent, 0, false, 31, {30, 0, 0}},        // +30 mV
      {kL2, 973, false, -51, {949, 250, 0}},
      {kCoreAdaptive, 256, false, 0, {999, 0, 0}},  // a target of exactly 250 mV is none
      {kCoreAdaptive, 257, false, 0, {999, 1, 0}},  // 251 mV
      {kSystemAgent, 718, false, 0, {0, 1, 0}},     // 701 mV
      {kSystemAgent, 717, false, 0, {0, 0, 0}},     // 700 mV
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(host::id_text(c.id));
    mailbox().set_vf_record(DomainOf(c.id), sim::oc_vf_record(0x3A, c.target_code, c.mode, c.offset_code));
    EXPECT_EQ(SubValues(c.id), c.sub_values);
  }
}

// The reverse mapping: L2 sub-value 1019 is 1019 - 999 = +20 mV, stored as code 20, and target
// sub-value 10 is 710 mV, stored as code 727. Target sub-value 0 is stored as code 0 and not as
// the code of the row's minimum.
TEST_F(AdaptiveVoltages, WritesMapSubValuesToTheDomainsSettings) {
  const struct {
    const char *what;
    ITEM_ID id;
    std::vector<std::uint32_t> pairs;
    VfFields written;
  } cases[] = {
      {"offset -50 mV, target 950 mV, override",
       kCoreAdaptive,
       {0, 949, 1, 700, 2, 1, kEnd},
       {0x3A, 973, true, 0x7CD}},
      {"system agent offset +30 mV", kSystemAgent, {0, 30, kEnd}, {0x3A, 717, false, 31}},
      {"L2 offset +20 mV, target 710 mV", kL2, {0, 1019, 1, 10, kEnd}, {0x3A, 727, false, 20}},
      {"target 0 sets no target", kCoreAdaptive, {1, 0, 2, 1, kEnd}, {0x3A, 0, true, 0}},
      {"later pairs win, unknown sub-indexes are skipped",
       kCoreAdaptive,
       {1, 700, 7, 5, 1, 0, kEnd},
       {0x3A, 0, false, 0}},
      {"nothing after the terminator", kCoreAdaptive, {kEnd, 0, 0, 949}, {0x3A, 717, false, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a ratio of 0x3A and a 700 mV target. A setting that no pair names must
    // come out as it went in, which is why 717 remains in the cases without a target pair.
    mailbox().set_vf_record(DomainOf(c.id), sim::oc_vf_record(0x3A, 717, false, 0));
    EXPECT_EQ(Write(c.id, c.pairs).status, STS_SUCCESS);
    EXPECT_EQ(FieldsOf(mailbox().vf_record(DomainOf(c.id))), c.written);
  }
}

// Only the low 16 bits of a sub-value count: 0x80000000 acts as 0 and 0x7FFFFFFF as 0xFFFF. The
// expected fields come from writing the short form first, so the test pins the equivalence and not
// the resulting codes.
TEST_F(AdaptiveVoltages, SubValuesPastTheirRangeWrapAsTheSixteenBitFieldsDo) {
  const struct {
    const char *what;
    std::vector<std::uint32_t> extreme;
    std::vector<std::uint32_t> same_fields;
  } cases[] = {
      {"the lowest offset word", {0, 0x80000000, kEnd}, {0, 0, kEnd}},
      {"the highest target word", {1, 0x7FFFFFFF, kEnd}, {1, 0xFFFF, kEnd}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    mailbox().set_vf_record(DomainOf(kCoreAdaptive), sim::oc_vf_record(0x3A, 717, false, 0));
    ASSERT_EQ(Write(kCoreAdaptive, c.same_fields).status, STS_SUCCESS);
    const VfFields expected = FieldsOf(mailbox().vf_record(DomainOf(kCoreAdaptive)));
    // The second write must start from the same record as the first, or fields left over from the
    // first could make the two agree.
    mailbox().set_vf_record(DomainOf(kCoreAdaptive), sim::oc_vf_record(0x3A, 717, false, 0));
    EXPECT_EQ(Write(kCoreAdaptive, c.extreme).status, STS_SUCCESS);
    EXPECT_EQ(FieldsOf(mailbox().vf_record(DomainOf(kCoreAdaptive))), expected);
  }
}

// The same helpers on a board whose processor is not fully unlocked; only the scenario differs.
class LockedProcessorVoltages : public AdaptiveVoltages {
 protected:
  sim::Scenario BoardScenario() const override { return sim::locked_processor(); }
};

// Whether the target survives depends on the mode being written, not on whether the caller named a
// target. Even a list holding only the terminator turns code 717 into 0, because the stored mode
// is adaptive. The offset, 0x7CD for code -51, is kept in every case.
TEST_F(LockedProcessorVoltages, AnAdaptiveTargetIsDropped) {
  const struct {
    const char *what;
    std::vector<std::uint32_t> pairs;
    VfFields written;
  } cases[] = {
      {"only the terminator: written back as read but for the target", {kEnd}, {0x3A, 0, false, 0x7CD}},
      {"adaptive mode", {1, 700, 2, 0, kEnd}, {0x3A, 0, false, 0x7CD}},
      {"override mode keeps it", {1, 700, 2, 1, kEnd}, {0x3A, 973, true, 0x7CD}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    mailbox().set_vf_record(sim::kOcDomainCore, sim::oc_vf_record(0x3A, 717, false, -51));
    EXPECT_EQ(Write(kCoreAdaptive, c.pairs).status, STS_SUCCESS);
    EXPECT_EQ(FieldsOf(mailbox().vf_record(sim::kOcDomainCore)), c.written);
  }
}

TEST_F(AdaptiveVoltages, AWriteClearsGlobalConfigurationBit3AndKeepsBit2) {
  // 0xC sets bits 2 and 3 together, so one write shows that the first is kept and the second
  // cleared.
  SetGlobalConfig(0xC);
  EXPECT_EQ(Write(kSystemAgent, {kEnd}).status, STS_SUCCESS);
  EXPECT_EQ(mailbox().global_config(), 0x4u);
}

// A refused write leaves the V/F record as it was, but bit 3 of the global configuration is
// already cleared by then: that step comes before the settings are read and is not undone.
TEST_F(AdaptiveVoltages, MailboxFailuresAnswerNotSupported) {
  const struct {
    const char *what;
    std::uint8_t command;
    bool write;
  } cases[] = {
      {"read of the settings refused", sim::kOcReadVfRecord, false},
      {"read before a write refused", sim::kOcReadVfRecord, true},
      {"write refused", sim::kOcWriteVfRecord, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    mailbox().set_vf_record(sim::kOcDomainCore, sim::oc_vf_record(0x3A, 717, false, 0));
    SetGlobalConfig(0x8);
    mailbox().force_completion(c.command, sim::kOcCompletionUnsupportedDomain);
    std::vector<std::uint32_t> buffer(kTableWords, kUntouched);
    if (c.write) {
      // Target sub-value 100 would be 350 mV, which differs from the stored 700 mV, so a write
      // that got through would show in the record check below.
      buffer = {1, 100, kEnd};
      EXPECT_EQ(Write(kCoreAdaptive, buffer).status, STS_NOT_SUPPORT);
      EXPECT_EQ(mailbox().global_config(), 0u) << "bit 3 is cleared before the settings are read";
    } else {
      EXPECT_EQ(Read(kCoreAdaptive, buffer.data(), kTableBytes).status, STS_NOT_SUPPORT);
      // A failed read must leave the host's buffer alone, with no partly filled table.
      EXPECT_EQ(buffer, std::vector<std::uint32_t>(kTableWords, kUntouched));
    }
    EXPECT_EQ(mailbox().vf_record(sim::kOcDomainCore), sim::oc_vf_record(0x3A, 717, false, 0));
    // Lifts the refusal, so that the next case meets only its own.
    mailbox().force_completion(c.command, 0);
  }
  // Comes last because the mailbox is not freed again in this test. Here no command completes,
  // where the cases above had one command answered with an error.
  mailbox().set_stuck_busy(true);
  EXPECT_EQ(Write(kL2, {kEnd}).status, STS_NOT_SUPPORT);
  std::vector<std::uint32_t> table(kTableWords);
  EXPECT_EQ(Read(kL2, table.data(), kTableBytes).status, STS_NOT_SUPPORT);
}

// The table is handed over whole or not at all. The refusal leaves the record's size at what the
// caller passed, so it does not tell the host how many bytes are needed.
TEST_F(AdaptiveVoltages, ABufferSmallerThanTheTableGetsNothing) {
  std::vector<std::uint32_t> buffer(kTableWords, kUntouched);
  const ITEM_STATUS short_by_one = Read(kCoreAdaptive, buffer.data(), kTableBytes - 1);
  EXPECT_EQ(short_by_one.status, STS_BUFFER_TOO_SMALL);
  EXPECT_EQ(short_by_one.data_size, kTableBytes - 1);
  EXPECT_EQ(buffer, std::vector<std::uint32_t>(kTableWords, kUntouched));

  EXPECT_EQ(Read(kCoreAdaptive, nullptr, kTableBytes).status, STS_BUFFER_TOO_SMALL)
      << "no buffer holds nothing";
}

// A null buffer counts as an empty list even when the size says 16 bytes, so the size must not be
// trusted without the pointer. The whole record is compared here, not just the four fields.
TEST_F(AdaptiveVoltages, AWriteWithoutABufferWritesTheSettingsBackAsRead) {
  mailbox().set_vf_record(sim::kOcDomainL2, sim::oc_vf_record(0, 973, true, 20));
  EXPECT_EQ(Write(kL2, nullptr, 16).status, STS_SUCCESS);
  EXPECT_EQ(Write(kL2, {}).status, STS_SUCCESS);
  EXPECT_EQ(mailbox().vf_record(sim::kOcDomainL2), sim::oc_vf_record(0, 973, true, 20));
}

// A host buffer whose last byte is the last one before a page that cannot
// be touched: a read or write one byte past it faults.
class BufferAtPageEnd {
 public:
  BufferAtPageEnd() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    // Two pages are mapped in one call so that they are neighbours; the second then loses all
    // access and becomes the guard.
    void *pages = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(pages, MAP_FAILED);
    pages_ = static_cast<std::uint8_t *>(pages);
    EXPECT_EQ(mprotect(pages_ + page_, page_, PROT_NONE), 0);
  }
  ~BufferAtPageEnd() { munmap(pages_, 2 * page_); }
  // The destructor unmaps the pages, so a copy would unmap them a second time.
  BufferAtPageEnd(const BufferAtPageEnd &) = delete;
  BufferAtPageEnd &operator=(const BufferAtPageEnd &) = delete;

  // Places the words so that the last one ends exactly at the guard page. Each call writes into
  // the same page, so a pointer from an earlier call may see its words overwritten. The contents
  // must fit in one page.
  std::uint32_t *words(const std::vector<std::uint32_t> &contents) {
    auto *start = reinterpret_cast<std::uint32_t *>(pages_ + page_) - contents.size();
    std::memcpy(start, contents.data(), contents.size() * 4);
    return start;
  }

 private:
  std::size_t page_;
  std::uint8_t *pages_;
};

TEST_F(AdaptiveVoltages, NothingIsReadOrWrittenPastTheHostBuffer) {
  BufferAtPageEnd guarded;
  mailbox().set_vf_record(sim::kOcDomainCore, sim::oc_vf_record(0x3A, 973, true, -51));
  std::uint32_t *table = guarded.words(std::vector<std::uint32_t>(kTableWords, kUntouched));
  const ITEM_STATUS read = Read(kCoreAdaptive, table, kTableBytes);
  EXPECT_EQ(read.status, STS_SUCCESS);
  EXPECT_EQ(table[1], 949u);
  EXPECT_EQ(table[kTableWords - 1], kEnd);

  // Two pairs and no terminator, then one pair and half of another: the
  // walk stops at the end of the buffer and never reads a partial pair.
  EXPECT_EQ(Write(kCoreAdaptive, guarded.words({0, 989, 2, 0}), 16).status, STS_SUCCESS);
  // Offset sub-value 989 is 989 - 999 = -10 mV, stored as 2048 - 10 = 0x7F6. The mode pair ends
  // flush with the buffer and still counts, while the target, not named, stays at 973.
  EXPECT_EQ(FieldsOf(mailbox().vf_record(sim::kOcDomainCore)), (VfFields{0x3A, 973, false, 0x7F6}));
  EXPECT_EQ(Write(kCoreAdaptive, guarded.words({1, 0, 2}), 12).status, STS_SUCCESS);
  // Twelve bytes hold the pair that clears the target and a lone sub-index 2, which has no value
  // and changes nothing.
  EXPECT_EQ(FieldsOf(mailbox().vf_record(sim::kOcDomainCore)), (VfFields{0x3A, 0, false, 0x7F6}));
}

// Voltage modes 1 and 2 hide the core voltage, and any other value tried, 255 included, keeps it.
// L2 is hidden only when the efficient core count is 0. The system agent voltage is registered in
// every case.
TEST_F(AdaptiveVoltages, TheVoltageModeAndTheEfficientCoresDecideWhatIsRegistered) {
  const struct {
    std::uint8_t voltage_mode;
    std::uint8_t efficient_cores;
    bool core;
    bool l2;
  } cases[] = {
      {0, 8, true, true},   {1, 8, false, true},  {2, 8, false, true},  {3, 8, true, true},
      {255, 8, true, true}, {0, 0, true, false},  {1, 0, false, false}, {0, 1, true, true},
      {0, 2, true, true},   {0, 255, true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "voltage mode " << int{c.voltage_mode} << ", efficient cores "
                                    << int{c.efficient_cores});
    sim::board().firmware().nvram().write_field(kOcmrSettings, kVoltageModeOffset, 1, c.voltage_mode);
    sim::board().firmware().nvram().write_field(kOcmrApData, kEfficientCoreCountOffset, 1, c.efficient_cores);
    // The items decide on registration while the library loads, so the variables must be written
    // before the reload to have any effect.
    Reload();
    const std::vector<ITEM_ID> ids = RegisteredIds();
    const std::vector<std::string> lines = sim::board().debug().lines();
    for (const auto &[id, registered] :
         {std::pair{kCoreAdaptive, c.core}, {kSystemAgent, true}, {kL2, c.l2}}) {
      EXPECT_EQ(std::count(ids.begin(), ids.end(), id), registered ? 1 : 0) << host::id_text(id);
      const std::string internal = "register internal item " + host::id_text(id) + "\r\n";
      // A hidden item is not passed over silently: it leaves exactly one line in the debug output,
      // and a registered one leaves none.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), internal), registered ? 0 : 1) << host::id_text(id);
    }
  }
}

}  // namespace
