// Finding the firmware's tables and mailbox on boards that lay their ACPI
// tables out in the ways a table search must cope with.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/acpi_table_search.h"
#include "items/platform/firmware_mailbox.h"
#include "sim/firmware/acpi_table_image.h"
#include "tests/items/platform_probe.h"

namespace {

using AcpiDiscovery = FreshPlatform;

// With service set to false the firmware-table service is absent, and tables can come only from
// physical memory.
sim::Scenario WithTables(sim::AcpiVariation variation, bool service = true) {
  return sim::Scenario{.acpi = variation, .firmware_table_service = service};
}

// Failed attempts are listed as well, with false as the third field, in the order in which they
// were made.
std::vector<sim::MemoryMap> Mappings() { return sim::board().log().of<sim::MemoryMap>(); }

// Compares the start address only, so mapping a table's header and then the whole table counts as
// two.
std::size_t MappingsAt(std::uint64_t physical) {
  std::size_t count = 0;
  for (const sim::MemoryMap &map : Mappings()) {
    count += map.physical == physical ? 1 : 0;
  }
  return count;
}

TEST_F(AcpiDiscovery, FindsTheTablesThroughARootPointerOffTheSixteenByteGrid) {
  const PlatformProbe &acpi = Load();
  // On a 16-byte boundary the pointer would also be found by a search in steps of 16, and the test
  // would prove nothing.
  static_assert(sim::kRootPointerAddress % 16 != 0);
  EXPECT_EQ(acpi.FindAcpiTable(kFadtSignature), sim::kFadtAddress);
  EXPECT_EQ(acpi.FindAcpiTable(kDsdtSignature), 0u) << "the DSDT is reached through the FADT, not the RSDT";
  EXPECT_EQ(acpi.FindFirmwareMailbox(), sim::kMailboxAddress);
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(AcpiDiscovery, FindsARootPointerThatEndsTheBiosArea) {
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kRootPointerAtAreaEnd));
  EXPECT_EQ(acpi.FindAcpiTable(kFadtSignature), sim::kFadtAddress);
}

TEST_F(AcpiDiscovery, SkipsASignatureWhoseRootTableFieldLiesPastTheArea) {
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kNoRootPointer));
  // The BIOS area ends where the board's low memory ends, so a read of the
  // field would run off the memory behind the mapping.
  const std::uint64_t stray = sim::kBiosAreaBase + sim::kBiosAreaLength - 7;
  std::memcpy(sim::board().memory().ram_bytes(stray, 7).data(), "RSD PTR", 7);
  EXPECT_EQ(acpi.FindAcpiTable(kFadtSignature), 0u);
  EXPECT_EQ(acpi.FindFirmwareMailbox(), kNoMailbox);
}

TEST_F(AcpiDiscovery, FindsAFadtWithAnotherSignatureThroughItsDsdt) {
  // With no matching signature in the tables, the search makes a second pass and looks at the
  // table each entry's DSDT field points to.
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kFadtOtherSignature));
  EXPECT_EQ(acpi.FindAcpiTable(kFadtSignature), sim::kFadtAddress);
  EXPECT_EQ(acpi.FindFirmwareMailbox(), sim::kMailboxAddress);
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(AcpiDiscovery, AFadtWhoseDsdtCannotBeMappedGivesNoMailbox) {
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kFadtDsdtUnmappable));
  EXPECT_EQ(acpi.FindFirmwareMailbox(), kNoMailbox);
  // The early exit must also release what was mapped before the failure.
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(AcpiDiscovery, AnEntryThatCannotBeMappedEndsThePass) {
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kUnmappableRsdtEntry));
  EXPECT_EQ(acpi.FindAcpiTable(kFadtSignature), 0u);
  // The second pass treats the four bytes at offset 40 of any table as a DSDT address, even in an
  // SSDT. The expected address is therefore read from the board's memory.
  std::uint32_t ssdtField40;
  std::memcpy(&ssdtField40, sim::board().memory().ram_bytes(sim::kSsdtAddress + 40, 4).data(), 4);
  // The RSDT mapping of 0x424 bytes covers the 36-byte header and 1024 bytes of entries, enough
  // for 256 entries of four bytes. The first pass needs only headers of 36 bytes. The second maps
  // 44, because the DSDT field starts at 40 and is four bytes long.
  const std::vector<sim::MemoryMap> expected = {
      {sim::kBiosAreaBase, sim::kBiosAreaLength, true},
      {sim::kRsdtAddress, 0x424, true},
      // first pass: the SSDT, then the entry that cannot be mapped ends it
      {sim::kSsdtAddress, 36, true},
      {sim::kUnbackedAddress, 36, false},
      // second pass: the SSDT and what its DSDT field points at, then the same end
      {sim::kSsdtAddress, 44, true},
      {ssdtField40, 36, true},
      {sim::kUnbackedAddress, 44, false},
  };
  EXPECT_EQ(Mappings(), expected) << "the FADT behind the failing entry is never reached";
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(AcpiDiscovery, TheFirstMailboxNameWins) {
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kSeveralMailboxNames));
  EXPECT_EQ(acpi.FindFirmwareMailbox(), sim::kMailboxAddress);
}

TEST_F(AcpiDiscovery, WithoutAMailboxNameEveryCallSearchesAgain) {
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kNoMailboxName));
  EXPECT_EQ(acpi.FindFirmwareMailbox(), kNoMailbox);
  EXPECT_EQ(acpi.FindFirmwareMailbox(), kNoMailbox);
  // Two calls with two mappings each make four, so a failed search is not remembered.
  EXPECT_EQ(MappingsAt(sim::kDsdtAddress), 4u) << "its header and the whole table, on each call";
  const unsigned char block[4] = {1, 2, 3, 4};
  // Without a mailbox the transfer reports 0 instead of writing anywhere.
  EXPECT_EQ(acpi.WriteMailbox(block, 0, sizeof block), 0);
}

TEST_F(AcpiDiscovery, AMailboxNameWhoseValueLiesPastTheDsdtIsNotTaken) {
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kMailboxNameAtDsdtEnd));
  EXPECT_EQ(acpi.FindFirmwareMailbox(), kNoMailbox);
}

TEST_F(AcpiDiscovery, WithoutARootPointerNothingIsFound) {
  // Both sources are missing here: no root pointer in memory and no firmware-table service.
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kNoRootPointer, false));
  EXPECT_EQ(acpi.FindAcpiTable(kFadtSignature), 0u);
  EXPECT_EQ(acpi.GetPm1EventPort(), 0);
  EXPECT_EQ(acpi.FindFirmwareMailbox(), kNoMailbox);
}

TEST_F(AcpiDiscovery, TheServiceGivesTheFadtButTheMailboxIsFoundInMemory) {
  const PlatformProbe &acpi = Load();
  // This call comes first because the mailbox search maps memory, and the empty log below would
  // then no longer show where the FADT came from.
  EXPECT_EQ(acpi.GetPm1EventPort(), sim::kPmBase);
  EXPECT_TRUE(Mappings().empty()) << "the FADT came from the firmware-table service";
  EXPECT_EQ(acpi.FindFirmwareMailbox(), sim::kMailboxAddress);
  EXPECT_EQ(MappingsAt(sim::kBiosAreaBase), 1u);
  // One mapping for the header and one for the whole table.
  EXPECT_EQ(MappingsAt(sim::kDsdtAddress), 2u);
}

TEST_F(AcpiDiscovery, WithoutTheServiceTheFadtIsCopiedFromMemory) {
  const PlatformProbe &acpi = Load(WithTables(sim::AcpiVariation::kAsShipped, false));
  std::vector<unsigned char> fadt(4096);
  ASSERT_EQ(acpi.GetAcpiTable(kFadtSignature, fadt.data(), 4096), 1);
  EXPECT_EQ(std::memcmp(fadt.data(), "FACP", 4), 0);
  EXPECT_EQ(acpi.GetPm1EventPort(), sim::kPmBase);
  EXPECT_TRUE(sim::board().leaks().empty());
}

TEST_F(AcpiDiscovery, AMailboxTransferAfterTheFirstLookupCostsOneMapping) {
  const PlatformProbe &acpi = Load();
  ASSERT_EQ(acpi.FindFirmwareMailbox(), sim::kMailboxAddress);
  // Drops the mappings of the first lookup, so the log shows the transfer alone. The single
  // mapping left is the mailbox itself, which means its address was remembered.
  sim::board().log().clear();
  const unsigned char sent[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The offset applies to the buffer as well: sent[4] to sent[7], the values 5 to 8, go to mailbox
  // bytes 4 to 7.
  EXPECT_EQ(acpi.WriteMailbox(sent, 4, 4), 1);
  EXPECT_EQ(Mappings(), (std::vector<sim::MemoryMap>{{sim::kMailboxAddress, kMailboxSize, true}}));
  const auto mailbox = sim::board().memory().ram_bytes(sim::kMailboxAddress, 8);
  EXPECT_EQ(std::vector<unsigned char>(mailbox.begin() + 4, mailbox.end()),
            (std::vector<unsigned char>{5, 6, 7, 8}))
      << "bytes go to the same offsets on both sides";

  unsigned char back[8] = {};
  EXPECT_EQ(acpi.ReadMailbox(back, 4, 4), 1);
  EXPECT_EQ(back[4], 5);
  // Bytes outside the requested range of the caller's buffer stay untouched.
  EXPECT_EQ(back[0], 0);
  // The range would end 4 bytes past the mailbox. It must be refused before any copying, since
  // sent holds only eight bytes and has nothing at that offset.
  EXPECT_EQ(acpi.WriteMailbox(sent, kMailboxSize - 4, 8), 0) << "a range past the mailbox's end is refused";
  EXPECT_TRUE(sim::board().leaks().empty());
}

}  // namespace
