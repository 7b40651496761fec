// The firmware's ACPI tables as bytes in low memory and through the
// firmware-table service, as shipped and in the variations a table search
// must cope with.
#include <gmock/gmock.h>

#include <cstring>
#include <numeric>
#include <optional>
#include <string_view>

#include "board_test.h"
#include "contract/os_services.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reads the simulated board's ACPI tables straight out of physical RAM and compares them with the
// sim's address constants. The helpers build on one another: raw bytes come from ram, dword_at and
// table_at follow addresses and length fields through them, and byte scans find the root pointer
// and the named constants in the DSDT. The fixture resets the board before a test body runs, and a
// variation test resets it again with its own scenario before reading anything.
constexpr std::string_view kRootPointerSignature = "RSD PTR ";

std::span<std::uint8_t> ram(std::uint64_t address, std::uint64_t length) {
  return sim::board().memory().ram_bytes(address, length);
}

// Copies the bytes out because the address need not be a multiple of 4, as with constants inside
// the DSDT. The host must be little-endian, like the tables.
std::uint32_t dword_at(std::uint64_t address) {
  std::uint32_t value = 0;
  std::memcpy(&value, ram(address, 4).data(), 4);
  return value;
}

// Sums in unsigned int and keeps the low 8 bits. A valid ACPI table, checksum byte included, gives
// 0: bytes FF and 01 add up to 0x100, which is cut to 0.
std::uint8_t byte_sum(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// The span's size is the length stored at byte 4 of the table. The root pointer has no such field
// there, so it is read with ram and a fixed length.
std::span<std::uint8_t> table_at(std::uint32_t address) { return ram(address, dword_at(address + 4)); }

std::vector<std::uint32_t> rsdt_entries() {
  std::span<std::uint8_t> rsdt = table_at(sim::kRsdtAddress);
  // The 32-bit entries follow a 36-byte header, so a length of 44 gives (44 - 36) / 4 = 2 entries.
  // The length must be at least 36, as the subtraction is unsigned.
  std::vector<std::uint32_t> entries((rsdt.size() - 36) / 4);
  std::memcpy(entries.data(), rsdt.data() + 36, entries.size() * 4);
  return entries;
}

// The BIOS-area offsets where the root pointer's signature begins.
std::vector<std::uint32_t> root_pointer_offsets() {
  std::span<std::uint8_t> area = ram(sim::kBiosAreaBase, sim::kBiosAreaLength);
  std::vector<std::uint32_t> offsets;
  // Tries each byte offset, not just multiples of 16, so that a signature off that grid is found
  // too. The last offset tried is the area's size minus 8, which keeps the comparison inside the
  // area.
  for (std::uint32_t offset = 0; offset + kRootPointerSignature.size() <= area.size(); ++offset) {
    if (std::memcmp(area.data() + offset, kRootPointerSignature.data(), kRootPointerSignature.size()) == 0)
      offsets.push_back(offset);
  }
  return offsets;
}

struct NameObject {
  std::uint32_t offset = 0;            // of the name bytes in the DSDT
  std::optional<std::uint32_t> value;  // none when the constant would lie past the table
};

// Every occurrence of the name in the DSDT, with its 32-bit constant.
std::vector<NameObject> names_in_dsdt(std::string_view name) {
  std::span<std::uint8_t> dsdt = table_at(sim::kDsdtAddress);
  std::vector<NameObject> found;
  for (std::uint32_t offset = 0; offset + name.size() <= dsdt.size(); ++offset) {
    if (std::memcmp(dsdt.data() + offset, name.data(), name.size()) != 0) continue;
    NameObject object{offset, std::nullopt};
    // A whole object takes 9 bytes: 4 of name, the 0x0C prefix that AML puts before a 32-bit
    // constant, and 4 of value. A name without room for all of them is still reported, but its
    // value stays empty.
    if (offset + 9 <= dsdt.size()) {
      EXPECT_EQ(dsdt[offset + 4], 0x0C) << name << " is not a 32-bit constant";
      object.value = dword_at(sim::kDsdtAddress + offset + 5);
    }
    found.push_back(object);
  }
  return found;
}

// Keeps table order and duplicates, so a matcher on the result also checks how often the name
// occurs and which comes first.
std::vector<std::optional<std::uint32_t>> values_of(std::string_view name) {
  std::vector<std::optional<std::uint32_t>> values;
  for (const NameObject &object : names_in_dsdt(name)) values.push_back(object.value);
  return values;
}

using AcpiTablesTest = FirmwareBoardTest;

TEST_F(AcpiTablesTest, RootPointerSitsOffTheParagraphGridWithAValidChecksum) {
  ASSERT_THAT(root_pointer_offsets(), ElementsAre(sim::kRootPointerAddress - sim::kBiosAreaBase));
  EXPECT_NE(sim::kRootPointerAddress % 16, 0u);
  EXPECT_EQ(byte_sum(ram(sim::kRootPointerAddress, sim::kRootPointerLength)), 0);
  // Byte 16 follows the 8-byte signature, the checksum byte, 6 bytes of OEM id and the revision
  // byte.
  EXPECT_EQ(dword_at(sim::kRootPointerAddress + 16), sim::kRsdtAddress);
}

TEST_F(AcpiTablesTest, EveryTableHasItsSignatureLengthAndChecksum) {
  const std::pair<std::uint32_t, std::string_view> tables[] = {{sim::kRsdtAddress, "RSDT"},
                                                               {sim::kFadtAddress, "FACP"},
                                                               {sim::kDsdtAddress, "DSDT"},
                                                               {sim::kSsdtAddress, "SSDT"}};
  for (auto [address, name] : tables) {
    SCOPED_TRACE(name);
    std::span<std::uint8_t> table = table_at(address);
    ASSERT_GE(table.size(), 36u);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char *>(table.data()), 4), name);
    EXPECT_EQ(byte_sum(table), 0);
  }
}

// The SSDT comes first, so a search that looks at the first entry alone does not reach the FADT.
TEST_F(AcpiTablesTest, RootTableListsTheFadtAmongItsEntries) {
  EXPECT_THAT(rsdt_entries(), ElementsAre(sim::kSsdtAddress, sim::kFadtAddress));
}

TEST_F(AcpiTablesTest, FadtGivesFacsDsdtSmiPortAndPm1Block) {
  const std::pair<std::uint32_t, std::uint32_t> fields[] = {
      {36, sim::kFacsAddress}, {40, sim::kDsdtAddress}, {48, 0xB2}, {56, 0x1800}};
  for (auto [offset, value] : fields) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(dword_at(sim::kFadtAddress + offset), value);
  }
}

TEST_F(AcpiTablesTest, FacsIsSignedAndItsGlobalLockStartsFree) {
  EXPECT_EQ(dword_at(sim::kFacsAddress), sim::signature("FACS"));
  EXPECT_EQ(dword_at(sim::kFacsAddress + 4), 64u);
  EXPECT_EQ(dword_at(sim::kFacsAddress + sim::kFacsGlobalLockOffset), 0u);
}

TEST_F(AcpiTablesTest, DsdtNamesTheMailboxAndTheServiceRecords) {
  EXPECT_THAT(values_of("RAMB"), ElementsAre(sim::kMailboxAddress));
  EXPECT_THAT(values_of("KSFH"), ElementsAre(sim::kFlashRecordAddress));
  EXPECT_THAT(values_of("KNVM"), ElementsAre(sim::kVariableRecordAddress));
  // The mailbox is RAM of its full size.
  EXPECT_EQ(ram(sim::kMailboxAddress, sim::kMailboxSize).size(), sim::kMailboxSize);
}

TEST_F(AcpiTablesTest, FirmwareTableServiceAnswersWithTheBytesInMemory) {
  auto service = reinterpret_cast<GET_SYSTEM_FIRMWARE_TABLE_FN>(
      GetProcAddress(LoadLibraryA("kernel32.dll"), "GetSystemFirmwareTable"));
  ASSERT_NE(service, nullptr);
  const std::pair<std::uint32_t, std::uint32_t> tables[] = {{sim::signature("FACP"), sim::kFadtAddress},
                                                            {sim::signature("DSDT"), sim::kDsdtAddress},
                                                            {sim::signature("FACS"), sim::kFacsAddress}};
  for (auto [id, address] : tables) {
    SCOPED_TRACE(address);
    std::vector<std::uint8_t> buffer(4096);
    const std::uint32_t size = service(sim::kAcpiTableProvider, id, buffer.data(), 4096);
    // The service returns the number of bytes it wrote; cutting the buffer to it makes the
    // comparison cover the length as well as the contents.
    buffer.resize(size);
    EXPECT_THAT(buffer, ElementsAreArray(table_at(address)));
  }
  std::uint8_t none[64];
  EXPECT_EQ(service(sim::kAcpiTableProvider, sim::signature("HPET"), none, sizeof none), 0u);
}

// A board whose firmware lays its tables out in one of the other ways.
class AcpiVariationTest : public FirmwareBoardTest {
 protected:
  // Replaces the default board that SetUp made, so a test calls it before it reads any table.
  static void build(sim::AcpiVariation variation) { sim::reset_board(sim::Scenario{.acpi = variation}); }
};

TEST_F(AcpiVariationTest, NoRootPointer) {
  build(sim::AcpiVariation::kNoRootPointer);
  EXPECT_THAT(root_pointer_offsets(), ElementsAre());
}

// The root pointer's last byte is also the area's last, so a search whose bound is one byte short
// would miss it.
TEST_F(AcpiVariationTest, RootPointerEndsWithTheBiosArea) {
  build(sim::AcpiVariation::kRootPointerAtAreaEnd);
  EXPECT_THAT(root_pointer_offsets(), ElementsAre(sim::kBiosAreaLength - sim::kRootPointerLength));
  EXPECT_EQ(byte_sum(ram(sim::kRootPointerAtAreaEnd, sim::kRootPointerLength)), 0);
  EXPECT_EQ(dword_at(sim::kRootPointerAtAreaEnd + 16), sim::kRsdtAddress);
}

// The bad entry stands between the SSDT and the FADT, so a search finds the FADT only if it goes
// on after a failed mapping. The RSDT's checksum still holds and gives no hint of the bad entry.
TEST_F(AcpiVariationTest, UnmappableEntryBeforeTheFadt) {
  build(sim::AcpiVariation::kUnmappableRsdtEntry);
  EXPECT_THAT(rsdt_entries(), ElementsAre(sim::kSsdtAddress, sim::kUnbackedAddress, sim::kFadtAddress));
  XELT_HANDLE handle = nullptr;
  EXPECT_EQ(board().memory().map(sim::kUnbackedAddress, 36, &handle), nullptr);
  EXPECT_EQ(byte_sum(table_at(sim::kRsdtAddress)), 0);
}

TEST_F(AcpiVariationTest, FadtWithAnotherSignatureStillPointsAtTheDsdt) {
  build(sim::AcpiVariation::kFadtOtherSignature);
  EXPECT_NE(dword_at(sim::kFadtAddress), sim::signature("FACP"));
  EXPECT_EQ(dword_at(dword_at(sim::kFadtAddress + 40)), sim::signature("DSDT"));
  EXPECT_EQ(byte_sum(table_at(sim::kFadtAddress)), 0);
}

TEST_F(AcpiVariationTest, FadtWhoseDsdtCannotBeMapped) {
  build(sim::AcpiVariation::kFadtDsdtUnmappable);
  EXPECT_EQ(dword_at(sim::kFadtAddress + 40), sim::kUnbackedAddress);
  EXPECT_EQ(byte_sum(table_at(sim::kFadtAddress)), 0);
}

// The scan runs by rising offset, so a search that takes the first match in the DSDT gets the
// mailbox.
TEST_F(AcpiVariationTest, SeveralMailboxNamesWithTheMailboxFirst) {
  build(sim::AcpiVariation::kSeveralMailboxNames);
  EXPECT_THAT(values_of("RAMB"), ElementsAre(sim::kMailboxAddress, sim::kSecondMailboxAddress));
  EXPECT_EQ(byte_sum(table_at(sim::kDsdtAddress)), 0);
}

TEST_F(AcpiVariationTest, NoMailboxName) {
  build(sim::AcpiVariation::kNoMailboxName);
  EXPECT_THAT(values_of("RAMB"), ElementsAre());
  EXPECT_THAT(values_of("KSFH"), ElementsAre(sim::kFlashRecordAddress));
}

TEST_F(AcpiVariationTest, MailboxNameWhoseValueLiesPastTheDsdt) {
  build(sim::AcpiVariation::kMailboxNameAtDsdtEnd);
  const std::vector<NameObject> names = names_in_dsdt("RAMB");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].value, std::nullopt);
  const std::uint32_t length = dword_at(sim::kDsdtAddress + 4);
  // The name and one more byte end the table. With a length of 1000 the name would start at 995,
  // and 995 + 9 = 1004 passes the end, so names_in_dsdt gives no value.
  EXPECT_EQ(names[0].offset + 5, length);
  // The bytes after the table would give the mailbox to a search that
  // ignored the length.
  EXPECT_EQ(dword_at(sim::kDsdtAddress + length), sim::kMailboxAddress);
  EXPECT_EQ(byte_sum(table_at(sim::kDsdtAddress)), 0);
}

TEST_F(AcpiVariationTest, BoardWithoutTheFirmwareTableService) {
  // Only the service is gone: the tables stay in memory, so a scan of RAM still finds the mailbox.
  sim::reset_board(sim::Scenario{.firmware_table_service = false});
  EXPECT_EQ(GetProcAddress(LoadLibraryA("kernel32.dll"), "GetSystemFirmwareTable"), nullptr);
  EXPECT_THAT(values_of("RAMB"), ElementsAre(sim::kMailboxAddress));
}

}  // namespace
}  // namespace sim_test
