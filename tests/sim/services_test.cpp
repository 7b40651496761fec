// LoadLibraryA, GetProcAddress and the firmware-table service.
#include <gmock/gmock.h>

#include <array>
#include <map>
#include <utility>

#include "board_test.h"
#include "contract/os_services.h"

namespace sim_test {
namespace {

using ::testing::Each;

// The two constants pack their letters in opposite orders: the provider has its first letter in
// the high byte, the signature in the low byte. They are passed on as plain numbers, so a swapped
// one would match no table.
constexpr std::uint32_t kAcpiProvider = 0x41435049;   // 'ACPI'
constexpr std::uint32_t kFadtSignature = 0x50434146;  // "FACP" as read little-endian

using ServicesTest = BoardTest;

// Takes the route that client software takes, module first and then function. The result is null
// while the board's service is switched off, so a caller must know that it is on before calling
// through it.
GET_SYSTEM_FIRMWARE_TABLE_FN firmware_table_function() {
  return reinterpret_cast<GET_SYSTEM_FIRMWARE_TABLE_FN>(
      GetProcAddress(LoadLibraryA("kernel32.dll"), "GetSystemFirmwareTable"));
}

TEST_F(ServicesTest, LoadLibraryKnowsKernel32WhateverItsCase) {
  // The extension may be left out and case is ignored, but otherwise the whole name must match:
  // one letter short or one trailing space is a miss.
  const std::pair<const char *, bool> cases[] = {
      {"kernel32.dll", true}, {"KERNEL32.DLL", true},   {"Kernel32", true}, {"user32.dll", false},
      {"kernel32.dl", false}, {"kernel32.dll ", false}, {"", false},        {nullptr, false},
  };
  void *kernel32 = LoadLibraryA("kernel32.dll");
  ASSERT_NE(kernel32, nullptr);
  for (auto [name, known] : cases) {
    SCOPED_TRACE(name ? name : "(null)");
    // Each accepted spelling must give the very same handle, not merely one that is not null.
    EXPECT_EQ(LoadLibraryA(name), known ? kernel32 : nullptr);
  }
}

TEST_F(ServicesTest, GetProcAddressFindsOnlyTheFirmwareTableFunction) {
  void *kernel32 = LoadLibraryA("kernel32.dll");
  EXPECT_NE(GetProcAddress(kernel32, "GetSystemFirmwareTable"), nullptr);
  int not_a_module = 0;
  // Unlike module names, function names are matched with their case. The address of a local
  // variable stands for a handle that LoadLibraryA never gave out.
  const std::pair<void *, const char *> misses[] = {
      {kernel32, "Sleep"},
      {kernel32, "getsystemfirmwaretable"},
      {kernel32, nullptr},
      {&not_a_module, "GetSystemFirmwareTable"},
      {nullptr, "GetSystemFirmwareTable"},
  };
  for (auto [module, name] : misses) {
    SCOPED_TRACE(name ? name : "(null)");
    EXPECT_EQ(GetProcAddress(module, name), nullptr);
  }
}

// A plain TEST, because the board has to start from its own scenario.
TEST(FirmwareTableServiceAbsent, GetProcAddressGivesNull) {
  sim::reset_board(sim::Scenario{.firmware_table_service = false});
  EXPECT_EQ(firmware_table_function(), nullptr);
  // The service can be switched while the board runs, and the next lookup must follow it.
  sim::board().firmware_table_service().set_service(true);
  EXPECT_NE(firmware_table_function(), nullptr);
}

TEST_F(ServicesTest, ServiceWithoutTablesAnswersZero) {
  std::array<std::uint8_t, 64> buffer{};
  // The service is present but has no provider yet, so the function can be called and reports a
  // size of zero.
  EXPECT_EQ(firmware_table_function()(kAcpiProvider, kFadtSignature, buffer.data(), buffer.size()), 0u);
}

// Tables by provider and identifier.
class TableMap : public sim::FirmwareTableProvider {
 public:
  std::vector<std::uint8_t> table(std::uint32_t provider, std::uint32_t table_id) override {
    // Uses find and not the index operator, which would add an empty table for each identifier
    // asked about. An empty vector stands for a missing table.
    auto found = tables.find({provider, table_id});
    return found == tables.end() ? std::vector<std::uint8_t>{} : found->second;
  }
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> tables;
};

TEST_F(ServicesTest, ServiceCopiesATableOnlyIntoABufferThatHoldsIt) {
  auto provider = std::make_shared<TableMap>();
  provider->tables[{kAcpiProvider, kFadtSignature}] = std::vector<std::uint8_t>(36, 0xFA);
  board().firmware_table_service().set_provider(provider);
  GET_SYSTEM_FIRMWARE_TABLE_FN fetch = firmware_table_function();

  std::array<std::uint8_t, 64> large{};
  EXPECT_EQ(fetch(kAcpiProvider, kFadtSignature, large.data(), large.size()), 36u);
  EXPECT_THAT(std::vector<std::uint8_t>(large.begin(), large.begin() + 36), Each(0xFA));
  // The first byte past the 36 copied must keep its zero.
  EXPECT_EQ(large[36], 0);

  // One byte too small for the table. The result is still 36, larger than the buffer, which tells
  // the caller what to allocate, and no part of the table is copied.
  std::array<std::uint8_t, 35> small{};
  EXPECT_EQ(fetch(kAcpiProvider, kFadtSignature, small.data(), small.size()), 36u) << "the size it needs";
  EXPECT_THAT(small, Each(0));

  // The provider returns an empty vector for this identifier, and the service turns that into
  // zero. The caller can thus tell a missing table from a buffer that is too small.
  EXPECT_EQ(fetch(kAcpiProvider, 0x54445344, large.data(), large.size()), 0u) << "a table the firmware lacks";
}

}  // namespace
}  // namespace sim_test
