// The sensor readings in words and units, the report's layout and the
// --watch option, without the item library.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/board/sensor_report.h"
#include "tools/catalogue/sensor_text.h"
#include "tools/commands/command.h"
#include "tools/options/watch_option.h"

namespace {

using tool::SensorKind;
using namespace std::chrono_literals;

// Temperatures count tenths of a degree, voltages thousandths of a volt and fans whole RPM. The
// row for -5 guards the sign: -5 / 10 is 0 in integer division, so a sign taken from the whole
// part would be lost. The row for 9 needs its fraction padded with zeros to 0.009.
TEST(SensorTextTest, ValuesShowInTheirUnit) {
  const struct {
    SensorKind kind;
    std::int32_t value;
    const char *text;
  } cases[] = {
      {SensorKind::temperature, 450, "+45.0°C"},   {SensorKind::temperature, -100, "-10.0°C"},
      {SensorKind::temperature, 0, "+0.0°C"},      {SensorKind::temperature, -5, "-0.5°C"},
      {SensorKind::temperature, 1053, "+105.3°C"}, {SensorKind::temperature, -1280, "-128.0°C"},
      {SensorKind::fan, 1500, "1500 RPM"},         {SensorKind::fan, 0, "0 RPM"},
      {SensorKind::voltage, 12000, "+12.000 V"},   {SensorKind::voltage, 1234, "+1.234 V"},
      {SensorKind::voltage, 9, "+0.009 V"},        {SensorKind::voltage, 0, "+0.000 V"},
      {SensorKind::voltage, -1050, "-1.050 V"},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::sensor_value_text(c.kind, c.value), c.text) << c.value;
}

// A flag such as STS_DEFAULT beside STS_SUCCESS leaves the reading a good one. The STS_NOT_SET row
// carries 450 on purpose: the value of a reading that failed must not be shown.
TEST(SensorTextTest, AReadingThatFailedShowsItsStatusInWords) {
  const struct {
    SensorKind kind;
    ITEM_STATUS status;
    const char *text;
  } cases[] = {
      {SensorKind::temperature, {.status = STS_SUCCESS, .value = 450}, "+45.0°C"},
      {SensorKind::fan, {.status = STS_SUCCESS | STS_DEFAULT, .value = 900}, "900 RPM"},
      {SensorKind::temperature, {.status = STS_NOT_SET, .value = 450}, "no answer (lock busy)"},
      {SensorKind::voltage, {.status = STS_NOT_SUPPORT}, "not supported"},
      {SensorKind::fan, {.status = STS_NOT_IMPLEMENTED}, "not implemented"},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::sensor_reading_text(c.kind, c.status), c.text);
}

// A fan shows its minimum, not its limit words: with a minimum of 400 and limits of 200 and 7200
// the text names 400 alone. A minimum or limit of zero is still printed.
TEST(SensorTextTest, LimitsComeFromTheLimitWordsOrTheFansMinimum) {
  const struct {
    SensorKind kind;
    ITEM_INFO info;
    const char *text;
  } cases[] = {
      {SensorKind::temperature, {.low_limit = 350, .high_limit = 1050}, "(low = +35.0°C, high = +105.0°C)"},
      {SensorKind::temperature, {.low_limit = -200, .high_limit = 0}, "(low = -20.0°C, high = +0.0°C)"},
      {SensorKind::voltage, {.low_limit = 10800, .high_limit = 13200}, "(min = +10.800 V, max = +13.200 V)"},
      {SensorKind::fan, {.minimum = 400, .low_limit = 200, .high_limit = 7200}, "(min = 400 RPM)"},
      {SensorKind::fan, {.minimum = 0, .low_limit = 200}, "(min = 0 RPM)"},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::sensor_limits_text(c.kind, c.info), c.text);
}

// Both limits are themselves allowed: 1050 raises no alarm, while 1051 and 349 do.
TEST(SensorTextTest, AReadingOutsideItsLimitsIsInAlarm) {
  const ITEM_INFO temperature{.low_limit = 350, .high_limit = 1050};
  const ITEM_INFO voltage{.low_limit = 10800, .high_limit = 13200};
  // A fan is measured against its minimum alone, so 399 is in alarm although it is above the low
  // limit of 200, and 9000 is not although it is past 7200. A reading that failed raises no alarm,
  // even though its value of 0 is below 400.
  const ITEM_INFO fan{.minimum = 400, .low_limit = 200, .high_limit = 7200};
  const struct {
    SensorKind kind;
    const ITEM_INFO &info;
    ITEM_STATUS status;
    bool alarm;
  } cases[] = {
      {SensorKind::temperature, temperature, {.status = STS_SUCCESS, .value = 450}, false},
      {SensorKind::temperature, temperature, {.status = STS_SUCCESS, .value = 1050}, false},
      {SensorKind::temperature, temperature, {.status = STS_SUCCESS, .value = 1051}, true},
      {SensorKind::temperature, temperature, {.status = STS_SUCCESS, .value = 349}, true},
      {SensorKind::voltage, voltage, {.status = STS_SUCCESS | STS_DEFAULT, .value = 13201}, true},
      {SensorKind::voltage, voltage, {.status = STS_SUCCESS, .value = 10800}, false},
      {SensorKind::fan, fan, {.status = STS_SUCCESS, .value = 399}, true},
      {SensorKind::fan, fan, {.status = STS_SUCCESS, .value = 9000}, false},
      {SensorKind::fan, fan, {.status = STS_NOT_SET, .value = 0}, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(tool::sensor_alarm(c.kind, c.info, c.status), c.alarm) << c.status.value;
}

// The kind comes from the upper half of the id: 0x0602 is voltage, 0x0603 temperature and 0x0604
// fan. The monitor flag is needed as well, so 0x06030012 without it is no sensor, and neither is a
// monitor item whose id starts with 0x0601 or 0x0606.
TEST(SensorTextTest, SensorsAreMonitorItemsOfTheThreeSensorKinds) {
  const struct {
    ITEM_ID id;
    std::uint32_t flags;
    std::optional<SensorKind> kind;
  } cases[] = {
      {0x06030012, ITEM_FLAG_MONITOR, SensorKind::temperature},
      {0x06040083, ITEM_FLAG_MONITOR, SensorKind::fan},
      {0x06020064, ITEM_FLAG_MONITOR | ITEM_FLAG_READ_ONLY, SensorKind::voltage},
      {0x03020000, 0, std::nullopt},
      {0x06030012, ITEM_FLAG_READ_ONLY, std::nullopt},
      {0x06010004, ITEM_FLAG_MONITOR, std::nullopt},
      {0x060600A0, ITEM_FLAG_MONITOR, std::nullopt},
  };
  for (const auto &c : cases) {
    // Hex, so that a failure prints the id as the table spells it, apart from leading zeros.
    EXPECT_EQ(tool::sensor_kind({.id = c.id, .flags = c.flags}), c.kind) << std::hex << c.id;
  }
}

TEST(SensorReportTest, GroupsTheSensorsByKindWithNamesAndReadingsInColumns) {
  // The kinds are mixed on purpose: the report puts temperatures before voltages, keeps the given
  // order within a group and leaves out the heading of a kind with no readings, here the fans. The
  // reading without a name is listed by its id.
  const std::vector<tool::SensorReading> readings{
      {SensorKind::voltage,
       {.id = 0x06020061, .name = "+12V", .low_limit = 10800, .high_limit = 13200},
       {.status = STS_SUCCESS, .value = 12096}},
      {SensorKind::temperature,
       {.id = 0x06030012, .name = "CPU", .low_limit = 350, .high_limit = 1050},
       {.status = STS_SUCCESS, .value = 450}},
      {SensorKind::voltage,
       {.id = 0x06020011, .name = "CPU Core Voltage", .low_limit = 0, .high_limit = 1700},
       {.status = STS_NOT_SET}},
      {SensorKind::temperature,
       {.id = 0x06030014, .low_limit = 350, .high_limit = 900},
       {.status = STS_SUCCESS, .value = -100}},
  };
  std::ostringstream out;
  tool::print_sensor_report(out, readings);
  // Compares the whole text, so spacing and blank lines count too. The readings are aligned to the
  // right in one column, in which the degree sign takes one place although it is two bytes in
  // UTF-8. At -10.0°C the second temperature is under its low limit of 35.0°C, hence the alarm.
  EXPECT_EQ(out.str(),
            "superio_hwm-isa-0295\n"
            "Adapter: ISA adapter (the Super I/O's hardware monitor, ports 0x295 and 0x296)\n"
            "\n"
            "Temperatures\n"
            "CPU:                             +45.0°C  (low = +35.0°C, high = +105.0°C)\n"
            "06030014:                        -10.0°C  (low = +35.0°C, high = +90.0°C)  ALARM\n"
            "\n"
            "Voltages\n"
            "+12V:                          +12.096 V  (min = +10.800 V, max = +13.200 V)\n"
            "CPU Core Voltage:  no answer (lock busy)  (min = +0.000 V, max = +1.700 V)\n");
}

// Digits are needed on both sides of a point, and at most three after it, so 0.001 is the shortest
// interval and 1.2345 is refused rather than rounded. Zero is refused however it is spelled, and
// 99999999999 for its size, although it is all digits.
TEST(WatchOptionTest, IntervalIsAPositiveNumberOfSecondsToTheMillisecond) {
  const struct {
    std::string_view text;
    std::optional<std::chrono::milliseconds> interval;
  } cases[] = {
      {"2", 2s},
      {"0.5", 500ms},
      {"1.25", 1250ms},
      {"0.001", 1ms},
      {"10", 10s},
      {"0", std::nullopt},
      {"0.000", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+2", std::nullopt},
      {"abc", std::nullopt},
      {"2s", std::nullopt},
      {"1.2345", std::nullopt},
      {".5", std::nullopt},
      {"5.", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(tool::parse_watch_interval(c.text), c.interval) << c.text;
}

// The interval a sensors command line gives, parsed as tavrin parses it.
std::optional<std::chrono::milliseconds> watch_interval(std::vector<std::string> arguments) {
  CLI::App command;
  bool json = false;
  std::string library;
  command.add_flag("--json", json);
  command.add_option("--library", library);
  // Lets a word such as --watchful stay unparsed instead of ending the parse with an error.
  command.allow_extras();
  // Must be made before the parse, as it adds its option to the command, and asked for the
  // interval after it.
  const tool::WatchOption watch(command);
  // CLI11 takes a vector of arguments last to first, so the list is turned round before parsing.
  std::reverse(arguments.begin(), arguments.end());
  command.parse(arguments);
  return watch.interval();
}

// Without a value the interval is 2 s, also when another option or -- follows. The last --watch
// decides: after "--watch 1 --watch" the interval is 2 s, not 1 s. Behind a -- the word is no
// longer an option.
TEST(WatchOptionTest, TakesTheOptionWithOrWithoutItsValue) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::chrono::milliseconds> interval;
  } cases[] = {
      {{"--json"}, std::nullopt},       {{"--watch"}, 2s},
      {{"--watch", "5", "--json"}, 5s}, {{"--json", "--watch", "--library", "x.so"}, 2s},
      {{"--watch=0.5"}, 500ms},         {{"--watch", "1", "--watch"}, 2s},
      {{"--watchful"}, std::nullopt},   {{"--", "--watch"}, std::nullopt},
      {{"--watch", "--", "3"}, 2s},
  };
  for (const auto &c : cases) EXPECT_EQ(watch_interval(c.arguments), c.interval) << c.arguments.size();
}

// The word after --watch is taken as its value even when it looks like an option, as -1 does, or
// is no number at all. It is then refused, not left over as an extra argument.
TEST(WatchOptionTest, AValueThatIsNotSecondsIsAUsageError) {
  const std::vector<std::string> cases[] = {{"--watch", "0"}, {"--watch", "-1"}, {"--watch", "soon"}};
  for (const auto &c : cases) EXPECT_THROW(watch_interval(c), tool::UsageError) << c.back();
}

}  // namespace
