// What loading and reading the catalogue costs the firmware: every stored
// setting asks for its field once, a transfer after the first lookup maps the
// mailbox once, and no mapping stays open.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "sim/firmware/acpi_table_image.h"
#include "tests/items/loaded_library.h"

namespace {

// The stored settings of the catalogue, as (variable, offset) fields.
const std::set<std::pair<std::u16string, std::uint32_t>> kStoredFields = {
    {u"Setup", 1},                 // Fast Boot
    {u"Setup", 3318},              // Boot mode afer G3
    {u"ZoviBreezoSetupData", 0},   // CPU Fan
    {u"ZoviBreezoSetupData", 24},  // SYS Fan
    {u"ZoviBreezoSetupData", 48},  // AUX1 Fan
    // Default Performance Core Ratio of core 0, the selected core
    {u"VARSTORE_OCMR_SETTINGS_AP_DATA_NAME", 2},
    // the ratio mode and the tuning preset
    {u"VARSTORE_OCMR_SETTINGS_NAME", 53},
    {u"VARSTORE_OCMR_SETTINGS_NAME", 0},
    // the power settings
    {u"CpuSetup", 10},
    {u"CpuSetup", 21},
    {u"CpuSetup", 76},
    {u"Setup", 81},
    {u"Setup", 82},
    {u"PchSetup", 1304},
    {u"PchSetup", 284},
    {u"SaSetup", 174},
    {u"SaSetup", 173},
    {u"SaSetup", 891},
    {u"PchSetup", 83},  // the six hot-plug bytes
    {u"PchSetup", 84},
    {u"PchSetup", 85},
    {u"PchSetup", 86},
    {u"PchSetup", 87},
    {u"PchSetup", 88},
};

// The fields the constructors read while the library loads. The fan
// sensors' lower-limit codes are byte 7 of each fan's block: "CPU Fan" and
// "CPU OPT Fan" share the CPU block's, and each reads it.
const std::set<std::pair<std::u16string, std::uint32_t>> kLoadFields = {
    {u"SetupLedData", 3},  // the RGB LED switches
    {u"SetupLedData", 4},
    // the core counts and the efficient cores' lowest ratio
    {u"VARSTORE_OCMR_SETTINGS_AP_DATA_NAME", 0},
    {u"VARSTORE_OCMR_SETTINGS_AP_DATA_NAME", 1},
    {u"VARSTORE_OCMR_SETTINGS_AP_DATA_NAME", 11},
    // the voltage mode byte and the two load-line levels
    {u"VARSTORE_OCMR_SETTINGS_NAME", 279},
    {u"VARSTORE_OCMR_SETTINGS_NAME", 1109},
    {u"VARSTORE_OCMR_SETTINGS_NAME", 1122},
    {u"ZoviBreezoSetupData", 7},
    {u"ZoviBreezoSetupData", 31},
    {u"ZoviBreezoSetupData", 55},
};
constexpr std::size_t kSharedFanByteReads = 2;

// Items that are no stored settings but read the firmware on every request:
// the PWM-DC items derive the drive mode from the fan setup variables each time.
const std::set<ITEM_ID> kLiveItems = {0x04060018, 0x04070078, 0x04070068};

using RequestCost = LoadedLibrary;

std::size_t Smis() {
  std::size_t count = 0;
  for (const sim::PortWrite &write : sim::board().log().of<sim::PortWrite>()) {
    count += write.port == sim::kSmiCommandPort ? 1 : 0;
  }
  return count;
}

TEST_F(RequestCost, LoadingAndReadingEveryItemTwiceAsksForEachFieldOnce) {
  sim::board().log().clear();
  Reload();
  EXPECT_EQ(Smis(), kLoadFields.size() + kSharedFanByteReads - 1) << "while loading";
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t position = 0; position < catalogue().size(); ++position) {
      if (!kLiveItems.contains(catalogue().describe(position).id)) catalogue().read(position);
    }
  }
  std::set<std::pair<std::u16string, std::uint32_t>> fields = kLoadFields;
  fields.insert(kStoredFields.begin(), kStoredFields.end());
  EXPECT_EQ(Smis(), fields.size() + kSharedFanByteReads - 1);
  EXPECT_TRUE(sim::board().leaks().empty()) << sim::board().leaks();
}

TEST_F(RequestCost, ARequestAfterTheFirstCostsOneSmiAndAMailboxMappingEachWay) {
  struct Case {
    const char *request;
    bool write;
    std::size_t mappings;  // a get copies the block in and back out; a set only in
  };
  const Case cases[] = {{"get", false, 2}, {"set", true, 1}};
  catalogue().read(catalogue().position_of("Fast Boot"));
  const std::size_t item = catalogue().position_of("Boot mode afer G3");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.request);
    sim::board().log().clear();
    c.write ? catalogue().write(item, 1, ITEM_REQ_SAVE) : catalogue().read(item);
    EXPECT_EQ(Smis(), 1u);
    const std::vector<sim::MemoryMap> maps = sim::board().log().of<sim::MemoryMap>();
    EXPECT_EQ(maps.size(), c.mappings);
    for (const sim::MemoryMap &map : maps) {
      EXPECT_EQ(map.physical, sim::kMailboxAddress);
    }
    EXPECT_TRUE(sim::board().leaks().empty()) << sim::board().leaks();
  }
}

}  // namespace
