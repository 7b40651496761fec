// The whole catalogue on the board as shipped and on the boards where items
// hide: what the host receives is the catalogue's visible items without the
// hidden ones, with the words that the processor decides, and never an
// internal item.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/item_text.h"
#include "sim/board/scenarios.h"
#include "sim/firmware/overclocking_variables.h"
#include "tests/items/catalogue_table.h"
#include "tests/items/loaded_library.h"
#include "tests/items/overclocking_ids.h"
#include "tests/items/setting_offsets.h"

namespace {

// The items built only for other items to use: group 0x03's variable
// bytes, the sixteen fan source lists and the turbo profile's two bytes.
std::vector<ITEM_ID> InternalIds() {
  std::vector<ITEM_ID> ids = kInternalIds;
  for (ITEM_ID fan = 0; fan < 16; ++fan) ids.push_back(0x04070080 + fan);
  ids.push_back(0x0B24FF00);
  ids.push_back(0x0B24FF16);
  return ids;
}

struct HidingBoard {
  const char *name;
  std::function<sim::Scenario()> scenario;
  // The settings byte the firmware holds for the voltage mode, when the board sets one.
  int voltageMode;
  std::set<ITEM_ID> hidden;
  // Words that the board's processor decides differently from the shipped one.
  std::vector<CatalogueEntry> changed;
};

void PrintTo(const HidingBoard &board, std::ostream *out) { *out << board.name; }

const HidingBoard kHidingBoards[] = {
    {"shipped", [] { return sim::Scenario{}; }, -1, kHiddenOnShippedBoard, {}},
    {"locked processor", sim::locked_processor, -1, kHiddenWithLockedProcessor, kChangedWithLockedProcessor},
    {"no integrated graphics", sim::no_integrated_graphics, -1, kHiddenWithoutIntegratedGraphics, {}},
    {"integrated graphics of another vendor",
     sim::other_graphics_vendor,
     -1,
     {0x03010060, 0x03020012, 0x03020061, 0x0B060024},
     {}},
    {"voltage mode byte 1", [] { return sim::Scenario{}; }, 1, {0x030D0012}, {}},
};

class CatalogueOnHidingBoard : public LoadedLibrary, public testing::WithParamInterface<HidingBoard> {
 protected:
  sim::Scenario BoardScenario() const override { return GetParam().scenario(); }

  void SetUp() override {
    LoadedLibrary::SetUp();
    if (GetParam().voltageMode >= 0) {
      sim::board().firmware().nvram().write_field(sim::kOverclockingSettings, kVoltageModeOffset, 1,
                                                  static_cast<std::uint32_t>(GetParam().voltageMode));
      Reload();
    }
  }

  static std::vector<CatalogueEntry> Expected() {
    return VisibleCatalogueWithout(GetParam().hidden, GetParam().changed);
  }
};

TEST_P(CatalogueOnHidingBoard, RegistersTheVisibleItemsInOrderWithoutTheHiddenOnes) {
  std::vector<CatalogueEntry> described;
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    described.push_back(CatalogueEntry::Of(catalogue().describe(position)));
  }
  EXPECT_EQ(described, Expected());
}

TEST_P(CatalogueOnHidingBoard, NeverRegistersAnInternalItem) {
  const std::vector<ITEM_ID> registered = RegisteredIds();
  const std::vector<std::string> lines = sim::board().debug().lines();
  for (const ITEM_ID id : InternalIds()) {
    EXPECT_EQ(std::count(registered.begin(), registered.end(), id), 0) << host::id_text(id);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "register item " + host::id_text(id) + "\r\n"), 0)
        << host::id_text(id);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, CatalogueOnHidingBoard, testing::ValuesIn(kHidingBoards));

}  // namespace
