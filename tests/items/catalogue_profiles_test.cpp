// The item library on every board profile shipped in boards/: the host
// receives the whole catalogue's visible items as that board shows them,
// and a board whose firmware holds the global lock answers the readings
// that need it with the lock's status. A profile without a row here, or
// one that drifts from what its row says, fails.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/items/catalogue_table.h"
#include "tests/items/loaded_library.h"
#include "tests/shipped_profiles.h"

namespace {

struct ProfileCatalogue {
  const char *profile;
  std::set<ITEM_ID> hidden;
  std::vector<CatalogueEntry> changed;
  // Whether a reading that takes the global lock gets no answer.
  bool lockBusy;
};

void PrintTo(const ProfileCatalogue &row, std::ostream *out) { *out << row.profile; }

const ProfileCatalogue kProfileCatalogues[] = {
    {"default", kHiddenOnShippedBoard, {}, false},
    {"failing-flash-block", kHiddenOnShippedBoard, {}, false},
    {"global-lock-held", kHiddenOnShippedBoard, {}, true},
    {"locked-processor", kHiddenWithLockedProcessor, kChangedWithLockedProcessor, false},
    {"no-integrated-graphics", kHiddenWithoutIntegratedGraphics, {}, false},
    {"other-variant", kHiddenOnShippedBoard, {}, false},
};

TEST(ShippedProfiles, EachHasARowOfWhatItsBoardShows) {
  std::vector<std::string> rows;
  for (const ProfileCatalogue &row : kProfileCatalogues) rows.push_back(row.profile);
  EXPECT_EQ(profile_test::shipped_profile_names(), rows);
}

class CatalogueOnProfile : public LoadedLibrary, public testing::WithParamInterface<ProfileCatalogue> {
 protected:
  void SetUp() override {
    const sim::BoardDescription profile = profile_test::shipped_profile(GetParam().profile);
    LoadOn(profile.scenario, profile.knobs);
  }
};

TEST_P(CatalogueOnProfile, RegistersTheVisibleItemsTheBoardShows) {
  std::vector<CatalogueEntry> described;
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    described.push_back(CatalogueEntry::Of(catalogue().describe(position)));
  }
  EXPECT_EQ(described, VisibleCatalogueWithout(GetParam().hidden, GetParam().changed));
}

TEST_P(CatalogueOnProfile, ReadingsThatTakeTheGlobalLockAnswerAsTheBoardHoldsIt) {
  const ITEM_STATUS reading = catalogue().read(catalogue().position_of("CPU Package"));
  EXPECT_EQ(reading.status == STS_NOT_SET, GetParam().lockBusy) << std::hex << reading.status;
}

INSTANTIATE_TEST_SUITE_P(Profiles, CatalogueOnProfile, testing::ValuesIn(kProfileCatalogues));

}  // namespace
