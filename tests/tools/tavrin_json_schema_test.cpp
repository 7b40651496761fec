// The JSON of every tavrin command that prints data, checked against the
// schema shipped beside the profiles, and the units its quantities carry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json_schema_check.h"
#include "own_board.h"
#include "tool_run.h"

namespace {

using Json = nlohmann::json;
using tool_test::run_tavrin;
using tool_test::schema_errors;

Json shipped_schema() { return Json::parse(tool_test::contents(TAVRIN_OUTPUT_SCHEMA)); }

std::string joined(const std::vector<std::string> &errors) {
  std::string text;
  for (const std::string &error : errors) text += error + "\n";
  return text;
}

// The checker itself, on both sides of each keyword the schema uses.
TEST(JsonSchemaCheck, EachKeywordHoldsAndBreaks) {
  const Json root = Json::parse(R"({"$defs": {"byte": {"type": "integer", "minimum": 0, "maximum": 255}}})");
  const struct {
    const char *schema;
    const char *document;
    const char *error;  // "" when the document holds
  } cases[] = {
      {R"({"type": "integer"})", "3", ""},
      {R"({"type": "integer"})", "3.0", ""},
      {R"({"type": "integer"})", "3.5", "/: 3.5 is not of type \"integer\""},
      {R"({"type": "number"})", "3.5", ""},
      {R"({"type": ["string", "null"]})", "null", ""},
      {R"({"type": ["string", "null"]})", "1", "/: 1 is not of type [\"string\",\"null\"]"},
      {R"({"type": "boolean"})", "false", ""},
      {R"({"type": "object"})", "[]", "/: [] is not of type \"object\""},
      {R"({"$ref": "#/$defs/byte"})", "0", ""},
      {R"({"$ref": "#/$defs/byte"})", "255", ""},
      {R"({"$ref": "#/$defs/byte"})", "-1", "/: -1 is below 0"},
      {R"({"$ref": "#/$defs/byte"})", "256", "/: 256 is above 255"},
      {R"({"$ref": "#/$defs/word"})", "1", "/: no definition #/$defs/word"},
      {R"({"enum": ["x", null]})", "null", ""},
      {R"({"enum": ["x", null]})", "\"y\"", "/: \"y\" is not one of [\"x\",null]"},
      {R"({"const": "x"})", "\"X\"", "/: \"X\" is not \"x\""},
      {R"({"anyOf": [{"type": "string"}, {"type": "integer"}]})", "2", ""},
      {R"({"anyOf": [{"type": "string"}, {"type": "integer"}]})", "true", "/: matches none of anyOf"},
      {R"({"required": ["a"]})", R"({"a": 1})", ""},
      {R"({"required": ["a"]})", R"({"b": 1})", "/: no key a"},
      {R"({"required": ["a"], "type": ["object", "null"]})", "null", ""},
      {R"({"properties": {"a": {"type": "string"}}})", R"({"a": 1})", "/a: 1 is not of type \"string\""},
      {R"({"properties": {"a": {}}, "additionalProperties": false})", R"({"a": 1})", ""},
      {R"({"properties": {"a": {}}, "additionalProperties": false})", R"({"a": 1, "b": 2})",
       "/: a key the schema does not have: b"},
      {R"({"additionalProperties": {"type": "number"}})", R"({"low": "1"})",
       "/low: \"1\" is not of type \"number\""},
      {R"({"items": {"type": "integer"}})", "[1, 2]", ""},
      {R"({"items": {"type": "integer"}})", "[1, \"2\"]", "/1: \"2\" is not of type \"integer\""},
      {R"({"pattern": "x"})", "\"x\"", "/: the schema's keyword pattern is not checked"},
      {R"({"description": "a note", "title": "t"})", "1", ""},
  };
  for (const auto &c : cases) {
    const std::vector<std::string> errors =
        schema_errors(root, Json::parse(c.schema), Json::parse(c.document));
    EXPECT_EQ(joined(errors), c.error[0] == '\0' ? "" : std::string(c.error) + "\n")
        << c.schema << " on " << c.document;
  }
}

class TavrinJsonSchema : public TavrinOnItsOwnBoard {};

// Every data-printing command on a board that has a board file, a saved
// setting and a reset, so that no part of its JSON is left empty.
TEST_F(TavrinJsonSchema, EveryCommandsJsonFollowsTheShippedSchema) {
  ASSERT_EQ(run_tavrin({"board", "init", "--profile", "locked-processor", "--board", directory().string()})
                .exit_status,
            0);
  ASSERT_EQ(run_tavrin(on_board({"set", "Fast Boot", "1", "--save"})).exit_status, 0);
  ASSERT_EQ(run_tavrin({"board", "reset", "--board", directory().string()}).exit_status, 0);

  const Json schema = shipped_schema();
  const struct {
    std::vector<std::string> arguments;
    std::string definition;
  } cases[] = {
      {on_board({"list", "--json"}), "list"},
      {on_board({"get", "Fast Boot", "--json"}), "get"},
      {on_board({"get", "06020061", "--json"}), "get"},
      {on_board({"get", "CPU Core Voltage(Adaptive)", "--json"}), "get"},
      {on_board({"get", "BREEZO Multi Source Switch", "--fan", "1", "--json"}), "get_fan_sources"},
      {on_board({"sensors", "--json"}), "sensors"},
      {on_board({"ratios", "--json"}), "ratios"},
      {{"events", "--json", "--board", directory().string()}, "events"},
      {{"board", "show", "--json", "--board", directory().string()}, "board_show"},
      {{"board", "profiles", "--json"}, "board_profiles"},
  };
  for (const auto &c : cases) {
    const tool_test::ToolRun run = run_tavrin(c.arguments);
    ASSERT_EQ(run.exit_status, 0) << c.arguments[0] << ": " << run.err;
    const Json printed = Json::parse(run.out);
    EXPECT_EQ(joined(schema_errors(schema, schema["$defs"][c.definition], printed)), "") << run.out;
    EXPECT_EQ(joined(schema_errors(schema, schema, printed)), "") << c.definition;
  }
}

// The value in its unit beside the item's own counting: a setting's index
// from its minimum, a reading as it stands.
TEST_F(TavrinJsonSchema, ItemsCarryTheirValueInTheirUnit) {
  const tool_test::ToolRun run = run_tavrin(on_board({"list", "--json"}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const Json items = Json::parse(run.out);
  const struct {
    std::string id;
    Json unit;
    double per_value;  // quantity = offset + value x per_value
    double offset;
  } cases[] = {
      {"03020015", "mV", 5.0, 1000.0},  // DRAM Voltage: hundredths of a mV from 1000.00 mV
      {"03020061", "mV", 5.0, -635.0},  // CPU Graphics Voltage: a signed minimum
      {"03010060", "x", 1.0, 1.0},      // CPU Graphics Frequency: a ratio from 1x
      {"03010011", "MHz", 0.01, 40.0},  // BCLK Frequency: thousandths of a MHz
      {"06020061", "V", 0.001, 0.0},    // +12V: a reading in mV
      {"06030012", "°C", 0.1, 0.0},     // CPU: a reading in tenths of °C
      {"06040013", "RPM", 1.0, 0.0},    // CPU Fan: a reading in RPM
      {"030600F9", nullptr, 0.0, 0.0},  // Default Performance Core Ratio: no unit
      {"10080003", nullptr, 0.0, 0.0},  // Fast Boot: labels
  };
  for (const auto &c : cases) {
    const auto item =
        std::find_if(items.begin(), items.end(), [&c](const Json &i) { return i["id"] == c.id; });
    ASSERT_NE(item, items.end()) << c.id;
    EXPECT_EQ((*item)["unit"], c.unit) << c.id;
    if (c.unit.is_null()) {
      EXPECT_TRUE((*item)["quantity"].is_null()) << *item;
    } else {
      EXPECT_NEAR((*item)["quantity"].get<double>(), c.offset + (*item)["value"].get<double>() * c.per_value,
                  1e-9)
          << *item;
    }
  }
  // A compound item's offset and target in millivolts, a target of 0 being
  // none: the offset's 999 is 0 mV from its minimum of -999 mV.
  ASSERT_EQ(run_tavrin(on_board({"set", "CPU L2 Voltage(Adaptive)", "target=50", "--apply"})).exit_status, 0);
  const struct {
    std::string id;
    std::vector<Json> quantities;  // offset, target, mode
  } compound[] = {
      {"030D0012", {0, nullptr, nullptr}},
      {"030D0023", {0, 750, nullptr}},
  };
  const Json listed = Json::parse(run_tavrin(on_board({"list", "--json"})).out);
  for (const auto &c : compound) {
    const auto item =
        std::find_if(listed.begin(), listed.end(), [&c](const Json &i) { return i["id"] == c.id; });
    ASSERT_NE(item, listed.end()) << c.id;
    const Json &subs = (*item)["sub_values"];
    ASSERT_EQ(subs.size(), c.quantities.size()) << *item;
    for (std::size_t index = 0; index < subs.size(); ++index) {
      EXPECT_EQ(subs[index]["quantity"], c.quantities[index]) << subs[index];
      EXPECT_EQ(subs[index]["unit"], subs[index]["name"] == "mode" ? Json() : Json("mV")) << subs[index];
    }
  }
  const tool_test::ToolRun ratios = run_tavrin(on_board({"ratios", "--json"}));
  for (const Json &core : Json::parse(ratios.out)) EXPECT_EQ(core["unit"], "x") << core;
}

}  // namespace
