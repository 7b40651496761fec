// What reading the catalogue costs the firmware: every stored setting asks
// for its field once, and a transfer after the first lookup maps the mailbox once.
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

TEST_F(RequestCost, ReadingEveryItemTwiceAsksForEachStoredFieldOnce) {
  sim::board().log().clear();
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t position = 0; position < catalogue().size(); ++position) {
      if (!kLiveItems.contains(catalogue().describe(position).id)) catalogue().read(position);
    }
  }
  EXPECT_EQ(Smis(), kStoredFields.size());
}

TEST_F(RequestCost, ARequestAfterTheFirstCostsTwoMailboxMappingsAndOneSmi) {
  catalogue().read(catalogue().position_of("Fast Boot"));
  sim::board().log().clear();
  catalogue().read(catalogue().position_of("Boot mode afer G3"));
  EXPECT_EQ(Smis(), 1u);
  const std::vector<sim::MemoryMap> maps = sim::board().log().of<sim::MemoryMap>();
  ASSERT_EQ(maps.size(), 2u);
  for (const sim::MemoryMap &map : maps) {
    EXPECT_EQ(map.physical, sim::kMailboxAddress);
  }
}

}  // namespace
