// A check and an update over the flash's own image on every board profile
// shipped in boards/, each as that board's faults say: the check passes on
// every board, and the update fails only where the flash service fails a
// request. A profile without a row here fails.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "flash_board.h"
#include "sim/board/board_knobs.h"
#include "tests/shipped_profiles.h"

namespace flash_test {
namespace {

constexpr std::uint32_t kFlashWriteFailed = 0x80000030;

struct ProfileUpdate {
  const char *profile;
  std::uint32_t update_status;
  const char *message;
};

void PrintTo(const ProfileUpdate &row, std::ostream *out) { *out << row.profile; }

constexpr const char *kUpdated = "BIOS update successfully completed. ";

const ProfileUpdate kProfileUpdates[] = {
    {"default", 0, kUpdated},
    {"failing-flash-block", kFlashWriteFailed, "BIOS update failed: flash erase or write error."},
    {"global-lock-held", 0, kUpdated},
    {"locked-processor", 0, kUpdated},
    {"no-integrated-graphics", 0, kUpdated},
    {"other-variant", 0, kUpdated},
};

TEST(ShippedProfiles, EachHasARowOfHowItsUpdateEnds) {
  std::vector<std::string> rows;
  for (const ProfileUpdate &row : kProfileUpdates) rows.push_back(row.profile);
  EXPECT_EQ(profile_test::shipped_profile_names(), rows);
}

class UpdateOnProfile : public FlashBoardTest, public testing::WithParamInterface<ProfileUpdate> {
 protected:
  void SetUp() override {
    const sim::BoardDescription profile = profile_test::shipped_profile(GetParam().profile);
    Start(profile.scenario);
    sim::apply_knobs(profile.knobs, profile.scenario, board());
    sim::apply_power_on_knobs(profile.knobs, profile.scenario, board());
  }
};

TEST_P(UpdateOnProfile, ChecksAndUpdatesAsTheBoardsFaultsSay) {
  ASSERT_EQ(Check(), 0u) << library().message();
  EXPECT_EQ(Update(), GetParam().update_status);
  EXPECT_EQ(library().message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Profiles, UpdateOnProfile, testing::ValuesIn(kProfileUpdates));

}  // namespace
}  // namespace flash_test
