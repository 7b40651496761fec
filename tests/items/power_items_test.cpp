// Group 0x0B through the loaded library and the host: the power-save
// profile, the turbo profile and the held performance byte, against the
// board's setup variables.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "sim/board/scenarios.h"
#include "tests/items/loaded_library.h"

namespace {

const sim::VariableName kCpuSetup{u"CpuSetup", sim::kCpuSetupGuid};
const sim::VariableName kPchSetup{u"PchSetup", sim::kPchSetupGuid};
const sim::VariableName kSaSetup{u"SaSetup", sim::kSaSetupGuid};
const sim::VariableName kOcSettings{u"VARSTORE_OCMR_SETTINGS_NAME", sim::kOverclockingGuid};

// The width is fixed at 1, so an expected list also fails a store that has the right offset and
// value but is wider than a byte.
sim::FieldWrite Byte(const sim::VariableName &variable, std::uint32_t offset, std::uint32_t value) {
  return {variable, offset, 1, value};
}

class PowerItems : public LoadedLibrary {
 protected:
  static sim::Nvram &nvram() { return sim::board().firmware().nvram(); }
  // The fields written since `before` writes had been made.
  static std::vector<sim::FieldWrite> WritesSince(std::size_t before) {
    // The local vector gives both iterators the same object to point into. `before` must be a size
    // taken earlier on the same board, otherwise the start of the slice lies past the end.
    const std::vector<sim::FieldWrite> writes = nvram().field_writes();
    return {writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()};
  }
  // Positions belong to the loaded catalogue, which is why the tests look a name up again after a
  // Reload.
  static std::size_t Position(const char *name) { return catalogue().position_of(name); }
};

TEST_F(PowerItems, PowerSaveWritesItsSixteenSettingsInOrderAndReadsBack) {
  struct Case {
    std::int32_t value;
    std::vector<sim::FieldWrite> writes;
    std::int32_t reads;
  };
  const std::vector<sim::FieldWrite> on = {Byte(kCpuSetup, 10, 1),           Byte(kCpuSetup, 21, 1),
                                           Byte(kCpuSetup, 76, 6),           Byte(sim::kSetupVariable, 81, 1),
                                           Byte(sim::kSetupVariable, 82, 1), Byte(kPchSetup, 1304, 2),
                                           Byte(kPchSetup, 284, 2),          Byte(kSaSetup, 174, 2),
                                           Byte(kSaSetup, 173, 2),           Byte(kSaSetup, 891, 3),
                                           Byte(kPchSetup, 83, 0),           Byte(kPchSetup, 84, 0),
                                           Byte(kPchSetup, 85, 0),           Byte(kPchSetup, 86, 0),
                                           Byte(kPchSetup, 87, 0),           Byte(kPchSetup, 88, 0)};
  // Any value but 0 is on, the host's extreme words too.
  const Case cases[] = {
      {1, on, 1},
      {std::numeric_limits<std::int32_t>::min(), on, 1},
      {-1, on, 1},
      {0,
       {Byte(kCpuSetup, 10, 1), Byte(kCpuSetup, 21, 0xFF), Byte(kCpuSetup, 76, 0xFF),
        Byte(sim::kSetupVariable, 81, 1), Byte(sim::kSetupVariable, 82, 0), Byte(kPchSetup, 1304, 0),
        Byte(kPchSetup, 284, 4), Byte(kSaSetup, 174, 0), Byte(kSaSetup, 173, 0), Byte(kSaSetup, 891, 0),
        Byte(kPchSetup, 83, 0), Byte(kPchSetup, 84, 0), Byte(kPchSetup, 85, 0), Byte(kPchSetup, 86, 0),
        Byte(kPchSetup, 87, 0), Byte(kPchSetup, 88, 0)},
       0},
  };
  const std::size_t powerSave = Position("Set Power Save C-state");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    const std::size_t before = nvram().field_writes().size();
    EXPECT_EQ(catalogue().write(powerSave, c.value, 0).status, STS_SUCCESS) << "the request bits are ignored";
    EXPECT_EQ(WritesSince(before), c.writes);
    const ITEM_STATUS read = catalogue().read(powerSave);
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.value, c.reads);
  }
}

TEST_F(PowerItems, PowerSaveReadsOnOnlyWhenBothProcessorSettingsHoldTheirOnCodes) {
  const struct {
    std::uint8_t c_states, package_limit;
    std::int32_t reads;
  } cases[] = {
      {1, 6, 1}, {1, 0xFF, 0}, {0xFF, 6, 0}, {0, 0, 0}, {1, 5, 0}, {1, 7, 0}, {2, 6, 0}, {0, 6, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "C states " << +c.c_states << ", package limit " << +c.package_limit);
    nvram().write_field(kCpuSetup, 21, 1, c.c_states);
    nvram().write_field(kCpuSetup, 76, 1, c.package_limit);
    Reload();
    EXPECT_EQ(catalogue().read(Position("Set Power Save C-state")).value, c.reads);
  }
}

TEST_F(PowerItems, PowerSaveReadsOffAsShippedAndWhenTheVariableCannotBeRead) {
  EXPECT_EQ(catalogue().read(Position("Set Power Save C-state")).value, 0);
  // Defining CpuSetup with no bytes leaves offsets 10, 21 and 76 outside the variable. The Reload
  // must follow, because a library that has already read a field may answer from its cache.
  sim::board().firmware().nvram().define(kCpuSetup, {});
  Reload();
  const ITEM_STATUS read = catalogue().read(Position("Set Power Save C-state"));
  // The failed lookup does not reach the caller: the item answers plain success with 0, the same
  // value it gives when the profile is off.
  EXPECT_EQ(read.status, STS_SUCCESS);
  EXPECT_EQ(read.value, 0);
}

TEST_F(PowerItems, ASettingReadsItsByteAndMarksZeroAsTheDefault) {
  // STS_DEFAULT is a flag added to the success status, so code comparing with STS_SUCCESS alone
  // would take this answer for a failure.
  EXPECT_EQ(catalogue().read(Position("Native ASPM")).status, STS_SUCCESS | STS_DEFAULT);
  const ITEM_STATUS aspm = catalogue().read(Position("ASPM"));
  EXPECT_EQ(aspm.status, STS_SUCCESS);
  EXPECT_EQ(aspm.value, 4);
}

TEST_F(PowerItems, TurboProfileStoresTheProfileAndWhetherItIsProfileZero) {
  struct Case {
    std::int32_t value;
    std::uint32_t request;
    std::vector<sim::FieldWrite> writes;
  };
  const Case cases[] = {
      {0x12, ITEM_REQ_SAVE, {Byte(kOcSettings, 48, 2), Byte(kOcSettings, 49, 0)}},
      // The profile is the value's low four bits, and profile 0 is told from them.
      {0x10, ITEM_REQ_SAVE, {Byte(kOcSettings, 48, 0), Byte(kOcSettings, 49, 1)}},
      {-1, ITEM_REQ_SAVE, {Byte(kOcSettings, 48, 0xF), Byte(kOcSettings, 49, 0)}},
      {1, ITEM_REQ_SAVE | 0x80000000, {Byte(kOcSettings, 48, 1), Byte(kOcSettings, 49, 0)}},
      {0, ITEM_REQ_SAVE | ITEM_REQ_APPLY, {Byte(kOcSettings, 48, 0), Byte(kOcSettings, 49, 1)}},
      {3, ITEM_REQ_APPLY, {}},
  };
  const std::size_t turbo = Position("Set Turbo Profile");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    const std::size_t before = nvram().field_writes().size();
    EXPECT_EQ(catalogue().write(turbo, c.value, c.request).status, STS_SUCCESS);
    EXPECT_EQ(WritesSince(before), c.writes);
    const ITEM_STATUS read = catalogue().read(turbo);
    EXPECT_EQ(read.status, STS_SUCCESS);
    EXPECT_EQ(read.value, 1) << "the stored profile is not read";
  }
  EXPECT_EQ(sim::board().debug().lines().back(), "C_TURBO_PROFILE::GetItem\r\n");
}

TEST_F(PowerItems, TurboProfileIsNotRegisteredWhenTheGraphicsRatioIsLocked) {
  const ITEM_INFO turbo = catalogue().describe(Position("Set Turbo Profile"));
  EXPECT_EQ(turbo.step, 1);
  EXPECT_EQ(turbo.count, 3);
  EXPECT_EQ(turbo.flags, 0u);

  LoadOn(sim::no_integrated_graphics());
  const std::vector<ITEM_ID> ids = RegisteredIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ITEM_ID{0x0B060024}), 0);
  // Finding another item of the group shows that the group itself was loaded and that just the
  // turbo item was left out.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ITEM_ID{0x0B060001}), 1);
  // The constructor's trace is the evidence that the object exists although its id is not in the
  // registered list.
  const std::vector<std::string> lines = sim::board().debug().lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "C_TURBO_PROFILE::C_TURBO_PROFILE\r\n"), 1)
      << "built all the same";
}

TEST_F(PowerItems, SystemPerformanceHoldsAByteUntilTheLibraryLoadsAgain) {
  const std::size_t performance = Position("System Performance");
  EXPECT_EQ(catalogue().describe(performance).flags, ITEM_FLAG_ATTRIBUTE27);
  EXPECT_EQ(catalogue().read(performance).value, 0);
  const std::size_t before = nvram().field_writes().size();
  // The request carries neither save nor apply and still takes effect. Of 0x1FF the low byte 0xFF
  // is kept.
  EXPECT_EQ(catalogue().write(performance, 0x1FF, 0).status, STS_SUCCESS);
  const ITEM_STATUS read = catalogue().read(performance);
  EXPECT_EQ(read.status, STS_SUCCESS);
  EXPECT_EQ(read.value, 0xFF);
  EXPECT_EQ(nvram().field_writes().size(), before) << "nothing is stored outside the library";
  // The byte lives in the loaded library alone, so loading again brings back the initial 0.
  Reload();
  EXPECT_EQ(catalogue().read(Position("System Performance")).value, 0);
}

}  // namespace
