// tavrin list on the real item library: the table and its JSON form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "own_board.h"
#include "tool_run.h"

namespace {

using tool_test::lines;
using tool_test::run_tavrin;
using tool_test::with_item_library;
using Row = std::vector<std::string>;

// Runs list and compares its table with fixed rows, with its own JSON form and with what get and
// sensors print for the same items. Table rows are cut into cells at the columns where the
// header's titles start, so the tests do not depend on column widths. The titles below serve both
// as the expected header and as the marks for that cutting, so a renamed or moved column has to be
// changed here first.
const Row kHeader{"ITEM_ID", "NAME", "KIND", "FLAGS", "VALUE", "RANGE"};

// The library's own information items, registered first.
const std::vector<Row> kLibraryInfoRows{
    {"000600A0", "-", "value", "read-only", "0", "-"},
    {"00060001", "Item flag", "value", "read-only", "64", "-"},
    {"00060008", "Item capability", "value", "read-only", "0", "-"},
    {"00060009", "Item control", "value", "read-only", "0", "-"},
    {"00070005", "New CPU Installed", "switch", "read-only", "0", "min 0, step 1, count 2"},
    {"0006000C", "-", "value", "read-only", "0", "-"},
};

// For text of spaces only, find_last_not_of gives npos, and adding 1 wraps it to 0, so everything
// is erased and the cell is empty.
std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Cuts a row at the columns where the header's words start, as a reader's eye does.
Row cells(const std::string &line, const std::string &header_line) {
  std::vector<std::size_t> starts;
  for (const auto &title : kHeader) starts.push_back(header_line.find(title));
  Row row;
  for (std::size_t column = 0; column < starts.size(); ++column) {
    // The last column has no title after it and runs to the end of the line; substr cuts the
    // oversized length down to what is there.
    std::size_t end = column + 1 < starts.size() ? starts[column + 1] : std::string::npos;
    // A line may end before a column starts. It then gets an empty cell, since substr throws when
    // its start lies past the end.
    row.push_back(starts[column] < line.size() ? trimmed(line.substr(starts[column], end - starts[column]))
                                               : "");
  }
  return row;
}

TEST(TavrinListTest, TableHasTheHeaderAndTheLibraryInformationRowsFirst) {
  auto run = run_tavrin(with_item_library({"list"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  auto table = lines(run.out);
  ASSERT_GT(table.size(), kLibraryInfoRows.size());

  // Cut at its own columns, the header must give back just the titles; an extra title would turn
  // up as text in the cell before it.
  EXPECT_EQ(cells(table[0], table[0]), kHeader);
  for (std::size_t row = 0; row < kLibraryInfoRows.size(); ++row) {
    EXPECT_EQ(cells(table[row + 1], table[0]), kLibraryInfoRows[row]) << table[row + 1];
  }
}

TEST(TavrinListTest, JsonHasOneObjectPerTableRow) {
  auto table = lines(run_tavrin(with_item_library({"list"})).out);
  auto run = run_tavrin(with_item_library({"list", "--json"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  auto items = nlohmann::json::parse(run.out);
  ASSERT_TRUE(items.is_array());
  // The table has one line more, its header. The loop then relies on both runs listing the items
  // in the same order.
  ASSERT_EQ(items.size() + 1, table.size());

  for (std::size_t position = 0; position < items.size(); ++position) {
    EXPECT_EQ(items[position]["id"], cells(table[position + 1], table[0])[0]) << position;
  }
  // Whole objects are compared: a plain value has no minimum, step or count key, whereas the
  // switch at position 4 has all three.
  EXPECT_EQ(items[0], nlohmann::json::parse(R"({"id": "000600A0", "name": null, "kind": "value",
                                                "flags": ["read-only"], "status": "success", "value": 0,
                                                "unit": null, "quantity": null})"));
  EXPECT_EQ(items[1]["name"], "Item flag");
  EXPECT_EQ(items[1]["value"], 64);
  EXPECT_EQ(items[4],
            nlohmann::json::parse(R"({"id": "00070005", "name": "New CPU Installed", "kind": "switch",
                                                "flags": ["read-only"], "status": "success", "value": 0,
                                                "unit": null, "quantity": null, "minimum": 0, "step": 1,
                                                "count": 2})"));
}

// The readings and limits of `tavrin sensors`, by sensor name, from its lines
// "NAME:  READING  (LIMITS)...".
std::map<std::string, std::pair<std::string, std::string>> sensor_lines(const std::string &report) {
  std::map<std::string, std::pair<std::string, std::string>> sensors;
  for (const std::string &line : lines(report)) {
    const std::size_t colon = line.find(": ");
    const std::size_t open = line.find("  (");
    // Lines that lack either mark, such as headings, are no sensor lines and are left out.
    if (colon == std::string::npos || open == std::string::npos) continue;
    const std::size_t start = line.find_first_not_of(' ', colon + 1);
    const std::string reading = line.substr(start, open - start);
    const std::size_t close = line.find(')', open);
    // The limits start after two spaces and the parenthesis, hence the 3. In "A:  12 V  (x)" the
    // colon is at 1, start at 4, open at 8 and close at 12, which gives "12 V" and the 12 - 8 - 3
    // = 1 character "x".
    sensors[line.substr(0, colon)] = {reading, line.substr(open + 3, close - open - 3)};
  }
  return sensors;
}

// Every sensor as list and get show it: its value word with the reading in
// parentheses as tavrin sensors prints it, and its limits for its range.
// The readings are held, so that every run reads the same.
TEST_F(TavrinOnItsOwnBoard, ListAndGetShowEverySensorsReadingAndLimitsAsSensorsPrintsThem) {
  // An output stream does not create directories, so the board's must exist before its file is
  // written.
  std::filesystem::create_directories(directory());
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the first run reads it.
  std::ofstream(directory() / "board.json") << R"({"sensors": {"cpu_temperature": 51,
      "cpu_package_temperature": -4, "board_temperature": 38, "cpu_fan": 1234, "cpu_opt_fan": 1500,
      "chassis_fan_1": 870, "chassis_fan_2": 0, "core_voltage": 135, "plus_12v": 126, "plus_5v": 127,
      "plus_3v3": 206, "dram_voltage": 75}})";
  const auto sensors = run_tavrin(on_board({"sensors", "--json"}));
  ASSERT_EQ(sensors.exit_status, 0) << sensors.err;
  // The JSON report supplies each sensor's ID and the text report its printed form; the sensor's
  // name joins the two.
  const auto printed = sensor_lines(run_tavrin(on_board({"sensors"})).out);
  const auto list = run_tavrin(on_board({"list"}));
  ASSERT_EQ(list.exit_status, 0) << list.err;
  std::map<std::string, std::string> rows;
  // Rows are kept by the text before their first space, the ITEM_ID.
  for (const std::string &line : lines(list.out)) rows[line.substr(0, line.find(' '))] = line;
  std::size_t checked = 0;
  const nlohmann::json report = nlohmann::json::parse(sensors.out);
  for (const auto &group : report) {
    for (const auto &sensor : group) {
      const std::string id = sensor["id"];
      // The name must be there before at() looks it up, as at() throws for a key it lacks.
      ASSERT_EQ(printed.count(sensor["name"]), 1u) << sensor;
      const auto &[reading, limits] = printed.at(sensor["name"]);
      // The parentheses and the two spaces after them enclose the whole reading, so a longer
      // number that merely contains it does not match.
      const std::string shown = " (" + reading + ")  ";
      EXPECT_NE(rows[id].find(shown), std::string::npos) << rows[id] << "\nshows no" << shown;
      EXPECT_TRUE(rows[id].ends_with("  " + limits)) << rows[id] << "\nends not with " << limits;
      const auto get = run_tavrin(on_board({"get", id}));
      EXPECT_NE(get.out.find(shown), std::string::npos) << get.out << "shows no" << shown;
      ++checked;
    }
  }
  // The total equals the twelve sensors held in board.json; without it an empty report would pass,
  // as the loops would check nothing.
  EXPECT_EQ(checked, 12u);
}

// A compound item is listed as get prints it: its sub-values by name.
TEST(TavrinListTest, ACompoundItemShowsItsSubValuesAsGetDoes) {
  const auto list = run_tavrin(with_item_library({"list"}));
  ASSERT_EQ(list.exit_status, 0) << list.err;
  EXPECT_EQ(list.out.find("buffer too small"), std::string::npos) << list.out;
  for (const char *id : {"030D0012", "030D0022", "030D0023", "040D002B"}) {
    const std::string got = run_tavrin(with_item_library({"get", id})).out;
    // The inner find gives the gap after the ID and the outer one the gap after the name. In
    // "03020015  DRAM Voltage  40" these are at 8 and 22, so the value starts at 24.
    const std::size_t value = got.find("  ", got.find("  ") + 2) + 2;
    // The status is searched from the end, so parentheses within the value do not cut it short.
    const std::string text = got.substr(value, got.rfind("  (status") - value);
    EXPECT_NE(list.out.find("  " + text + "  "), std::string::npos) << id << " shows no " << text;
  }
}

TEST(TavrinListTest, FindsTheItemLibraryBesideTheTool) {
  // Without --library the tool has to find the library by itself, and its output must equal that
  // of a run that names it.
  auto beside = run_tavrin({"list"});
  ASSERT_EQ(beside.exit_status, 0) << beside.err;
  EXPECT_EQ(beside.out, run_tavrin(with_item_library({"list"})).out);
}

TEST(TavrinListTest, LibraryThatCannotBeLoadedFailsWithTheReason) {
  auto run = run_tavrin({"list", "--library", "/nonexistent/libTavrin32.so"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  // Only the path and the reason after it are fixed; the text around them is left open.
  EXPECT_NE(run.err.find("/nonexistent/libTavrin32.so: " + std::string(tool_test::kNoSuchLibrary)),
            std::string::npos)
      << run.err;
}

TEST(TavrinListTest, LibraryThatRegistersNothingFails) {
  // This library does load, so the failure comes from its registering no items: an error with
  // status 1 and not an empty table.
  auto run = run_tavrin({"list", "--library", EMPTY_ITEM_LIBRARY});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err,
            std::string("tavrin list: ") + EMPTY_ITEM_LIBRARY + ": the item library registered no items\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
