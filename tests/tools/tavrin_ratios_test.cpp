// tavrin ratios and set-ratio on the real item library: every core's turbo
// ratio read through its core-select item, and one core's ratio staged and
// committed within one run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "own_board.h"
#include "tool_run.h"

namespace {

using tool_test::run_tavrin;
using tool_test::with_item_library;

// The shipped processor's turbo ratio limits, core by core.
constexpr const char *kShippedRatios =
    "core  ratio\n"
    "P0    58\nP1    58\nP2    57\nP3    57\nP4    56\nP5    56\nP6    55\nP7    55\n"
    "E0    44\nE1    44\nE2    43\nE3    43\nE4    42\nE5    42\nE6    42\nE7    42\n";

// The text form is compared whole, so the column padding and the order, P cores before E cores,
// are fixed along with the numbers. The JSON form is held to its length, 8 P cores plus 8 E cores
// making 16, and to its first and last elements.
TEST(TavrinRatiosTest, EveryCoreOfTheShippedProcessorInTextAndJson) {
  auto text = run_tavrin(with_item_library({"ratios"}));
  EXPECT_EQ(text.exit_status, 0) << text.err;
  EXPECT_EQ(text.out, kShippedRatios);

  auto json = run_tavrin(with_item_library({"ratios", "--json"}));
  // A failed run must stop the test here, because parse throws on text that is not JSON and would
  // hide the message in err.
  ASSERT_EQ(json.exit_status, 0) << json.err;
  const nlohmann::json cores = nlohmann::json::parse(json.out);
  ASSERT_EQ(cores.size(), 16u);
  // Whole objects are compared, so a missing or extra key fails too, while the order of the keys
  // does not matter.
  EXPECT_EQ(cores.front(), nlohmann::json({{"core", "P0"}, {"ratio", 58}, {"unit", "x"}}));
  EXPECT_EQ(cores.back(), nlohmann::json({{"core", "E7"}, {"ratio", 42}, {"unit", "x"}}));
}

// A ratio saved alone reads back the core's ratio until the next boot,
// which applies it; one applied too needs no word.
TEST(TavrinSetRatioTest, CommitsOneCoresRatioWithTheRequestAskedFor) {
  // Options may stand before, between or after the core and the ratio, and a lower-case e7 is
  // printed as E7. With --save alone the running ratio stays at 42, so the line adds the read-back
  // and the note goes to standard error. 8 is the lowest ratio the range 8 to 80 allows.
  const struct {
    std::vector<std::string> arguments;
    std::string line;
    std::string err;
  } cases[] = {
      {{"set-ratio", "P2", "60", "--apply"}, "P2  60  (status 1: success)\n", ""},
      {{"set-ratio", "e7", "40", "--save"},
       "E7  40, reads back 42  (status 1: success)\n",
       "tavrin set-ratio: saved: the value takes effect at the next boot ('tavrin board reset')\n"},
      {{"set-ratio", "--save", "P0", "8", "--apply"}, "P0  8  (status 1: success)\n", ""},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(run.err, c.err);
  }
}

// The board stays on: an applied ratio is the core's until the next boot,
// a saved one from then on.
TEST_F(TavrinOnItsOwnBoard, ASavedRatioIsTheCoresRatioAfterTheNextBootAnAppliedOneBeforeIt) {
  auto applied = run_tavrin(on_board({"set-ratio", "P3", "50", "--apply"}));
  ASSERT_EQ(applied.exit_status, 0) << applied.err;
  auto saved = run_tavrin(on_board({"set-ratio", "E5", "30", "--save"}));
  ASSERT_EQ(saved.exit_status, 0) << saved.err;
  // Just P3 differs before the boot: E5 was saved and still shows 42. The replaced text is 8
  // characters, two for the core, four spaces and two digits, so the line break after it stays.
  std::string before_boot = kShippedRatios;
  before_boot.replace(before_boot.find("P3    57"), 8, "P3    50");
  EXPECT_EQ(run_tavrin(on_board({"ratios"})).out, before_boot) << "the board stays on";

  // The expected table is built afresh from the shipped one, so P3 must be back at 57 once the
  // board has booted. The second pass shows that the saved 30 also outlives a power cycle.
  for (const char *event : {"reset", "power-cycle"}) {
    auto booted = run_tavrin({"board", event, "--board", directory().string()});
    ASSERT_EQ(booted.exit_status, 0) << booted.err;
    EXPECT_NE(booted.out.find(": the firmware booted"), std::string::npos) << booted.out;
    auto ratios = run_tavrin(on_board({"ratios"}));
    EXPECT_EQ(ratios.exit_status, 0) << ratios.err;
    std::string expected = kShippedRatios;
    expected.replace(expected.find("E5    42"), 8, "E5    30");
    EXPECT_EQ(ratios.out, expected) << event << ": the processor starts from the limits the firmware saved";
  }
  // Both entries are looked for after the last event, so the log has to keep the warm reset across
  // the power cycle that followed it.
  auto events = run_tavrin({"events", "--board", directory().string()});
  EXPECT_NE(events.out.find("warm reset at "), std::string::npos) << events.out;
  EXPECT_NE(events.out.find("power cycle at "), std::string::npos) << events.out;
}

// Exit status 2 stands for a command line that cannot be taken as it is, 1 for a well-formed ratio
// the core's range excludes. So 256 fails as a number with status 2, while 81 is read as a number
// and then fails E0's range with status 1.
TEST(TavrinSetRatioTest, WrongCoresAndRatiosAreRefusedBeforeAnyWrite) {
  const struct {
    std::vector<std::string> arguments;
    int exit_status;
    std::string message;
  } cases[] = {
      {{"set-ratio"}, 2, "missing the core and the ratio"},
      {{"set-ratio", "P2"}, 2, "missing the ratio for 'P2'"},
      {{"set-ratio", "P2", "50", "60", "--apply"}, 2, "unexpected argument '60'"},
      {{"set-ratio", "P8", "50", "--apply"}, 2, "invalid core 'P8': give P0 to P7 or E0 to E7"},
      {{"set-ratio", "X1", "50", "--apply"}, 2, "invalid core 'X1': give P0 to P7 or E0 to E7"},
      {{"set-ratio", "P2", "fast", "--apply"}, 2, "invalid ratio 'fast': give a whole number from 0 to 255"},
      {{"set-ratio", "P2", "256", "--apply"}, 2, "invalid ratio '256': give a whole number from 0 to 255"},
      {{"set-ratio", "P2", "50"}, 2, "give --apply, --save or both"},
      {{"set-ratio", "P2", "7", "--apply"}, 1, "ratio 7 is outside P2's range 8 to 80"},
      {{"set-ratio", "E0", "81", "--save"}, 1, "ratio 81 is outside E0's range 8 to 80"},
  };
  for (const auto &c : cases) {
    auto run = run_tavrin(with_item_library(c.arguments));
    EXPECT_EQ(run.exit_status, c.exit_status) << c.message;
    EXPECT_EQ(run.out, "");
    // rfind with position 0 tests for a prefix: the message must be the first line, and further
    // lines may follow it.
    EXPECT_EQ(run.err.rfind("tavrin set-ratio: " + c.message + "\n", 0), 0u) << run.err;
  }
}

}  // namespace
