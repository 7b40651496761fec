// The library's traffic on the board, access for access, one scenario per
// item group: a fresh board, the library loaded, then each item of the
// group read and written once (catalogue_operations.h). The Linux library
// and the DLL run the same scenarios in their own test programs and are
// held to the same recorded traces (tests/items/traffic/), so that both
// builds ask the board the same things in the same order. A trace that
// differs is written beside the test program, to be compared, or recorded
// when a change of traffic is meant.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/items/catalogue_operations.h"
#include "tests/items/loaded_library.h"

namespace {

using catalogue_operations::catalogue;
using catalogue_operations::NameOf;
using catalogue_operations::Operation;

// Item groups, the top byte of an item's ID (tests/items/access_targets.h).
constexpr unsigned kGroupShift = 24;
constexpr unsigned kGroups[] = {0x00, 0x03, 0x04, 0x06, 0x09, 0x0B, 0x0E, 0x10, 0x11, 0x13};
constexpr const char *kLoadTrace = "load.trace";

unsigned GroupOf(std::size_t position) { return catalogue().describe(position).id >> kGroupShift; }

std::string GroupTraceName(unsigned group) {
  char name[32];
  std::snprintf(name, sizeof name, "group_%02X.trace", group);
  return name;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Holds a trace to the one recorded under the name; a trace that differs
// is written under the name beside the test program, and the first line
// that differs is shown with its step.
void ExpectRecorded(const std::string &name, const std::string &trace) {
  const std::string recorded_path = TAVRIN_SOURCE_DIR "/tests/items/traffic/" + name;
  std::ifstream recorded_file(recorded_path);
  const std::string recorded{std::istreambuf_iterator<char>(recorded_file), std::istreambuf_iterator<char>()};
  if (trace == recorded) return;

  std::ofstream(name) << trace;
  const std::vector<std::string> made = Lines(trace);
  const std::vector<std::string> expected = Lines(recorded);
  std::size_t line = 0;
  std::string step;
  while (line < made.size() && line < expected.size() && made[line] == expected[line]) {
    if (made[line].starts_with("# ")) step = made[line];
    ++line;
  }
  ADD_FAILURE() << "the trace leaves " << recorded_path << (recorded_file ? "" : " (which cannot be read)")
                << " at its line " << line + 1 << ", in step \"" << step
                << "\":\n  recorded: " << (line < expected.size() ? expected[line] : "(its end)")
                << "\n  made:     " << (line < made.size() ? made[line] : "(its end)")
                << "\nthe whole trace made is in " << name << " beside the test program";
}

class GroupTraffic : public LoadedLibrary, public testing::WithParamInterface<unsigned> {
 protected:
  // The board's accesses since the last step, one a line, after a line
  // naming the step; the log starts afresh.
  void Step(const std::string &name) {
    trace_ << "# " << name << '\n';
    for (const sim::Access &access : sim::board().log().entries()) trace_ << access << '\n';
    sim::board().log().clear();
  }

  // The trace of the steps since the last call.
  std::string TakeTrace() {
    const std::string trace = trace_.str();
    trace_.str("");
    return trace;
  }

 private:
  std::ostringstream trace_;
};

TEST_P(GroupTraffic, IsTheRecordedTraceAccessForAccess) {
  const unsigned group = GetParam();
  LoadOn(sim::Scenario{});
  Step("load");
  ExpectRecorded(kLoadTrace, TakeTrace());
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    if (GroupOf(position) != group) continue;
    catalogue_operations::Perform({NameOf(position) + " read", {catalogue_operations::ReadOf(position)}});
    Step(NameOf(position) + " read");
    const std::vector<Operation> writes = catalogue_operations::WritesOf(position);
    if (writes.empty()) continue;
    catalogue_operations::Perform(writes.front());
    Step(writes.front().name);
  }
  ExpectRecorded(GroupTraceName(group), TakeTrace());
}

INSTANTIATE_TEST_SUITE_P(EveryGroup, GroupTraffic, testing::ValuesIn(kGroups),
                         [](const testing::TestParamInfo<unsigned> &group) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Group%02X", group.param);
                           return std::string(name);
                         });

// A group that the catalogue gains joins the scenarios above.
using TracedGroups = LoadedLibrary;

TEST_F(TracedGroups, AreEveryGroupOfTheCatalogue) {
  std::set<unsigned> groups;
  for (std::size_t position = 0; position < catalogue().size(); ++position) groups.insert(GroupOf(position));
  EXPECT_EQ(groups, std::set<unsigned>(std::begin(kGroups), std::end(kGroups)));
}

}  // namespace
