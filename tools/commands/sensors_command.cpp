// tavrin sensors: the hardware monitor's readings, grouped by kind of sensor,
// once or refreshed until interrupted.
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_text.h"
#include "tools/board/board_session.h"
#include "tools/board/fan_bank_sources.h"
#include "tools/board/sensor_report.h"
#include "tools/board/watch_loop.h"
#include "tools/catalogue/sensor_text.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/command.h"
#include "tools/options/board_command_options.h"
#include "tools/options/library_option.h"
#include "tools/options/watch_option.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace sensors_command {
namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin sensors [--json] [--verbose] [--watch [SECONDS]] [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board and print the hardware monitor's\n"
    "readings as lm-sensors prints a chip's: the chip and its adapter, then under\n"
    "Temperatures, Fans and Voltages one sensor a line, its name, its reading and\n"
    "its limits and, with --verbose, a fan's sources on a line of their own:\n"
    "  CPU:           +45.0°C  (low = +35.0°C, high = +105.0°C)\n"
    "  CPU Fan:      1500 RPM  (min = 400 RPM)\n"
    "    sources: CPU Package (the hardware's setting)\n"
    "  +12V:        +12.000 V  (min = +10.800 V, max = +13.200 V)\n"
    "A reading outside its limits is marked ALARM at the end of its line. A\n"
    "reading that did not succeed shows its status in words instead.\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when the readings were printed (a failed reading included),\n"
    "1 when the board or the item library cannot be loaded, 2 for a wrong\n"
    "command line.\n";

// A fan's sources are read only when they are shown.
std::vector<SensorReading> read_sensors(const host::Catalogue &catalogue, bool with_sources) {
  std::vector<SensorReading> readings;
  for (std::size_t position = 0; position < catalogue.size(); ++position) {
    ITEM_INFO info = catalogue.describe(position);
    std::optional<SensorKind> kind = sensor_kind(info);
    if (!kind) continue;
    readings.push_back({*kind, info, catalogue.read(position)});
    if (!with_sources) continue;
    if (std::optional<std::uint32_t> fan = switch_fan_of(info.id))
      readings.back().sources = fan_sources(catalogue, *fan);
  }
  return readings;
}

// 450 tenths of °C as 45.0, 1500 RPM as 1500, 1234 mV as 1.234.
nlohmann::ordered_json in_unit(SensorKind kind, std::int32_t value) {
  int decimals = sensor_decimals(kind);
  if (decimals == 0) return value;
  return value / std::pow(double{kDecimalBase}, decimals);
}

nlohmann::ordered_json sensor_json(const SensorReading &reading) {
  const auto &[kind, info, status, sources] = reading;
  nlohmann::ordered_json limits = nlohmann::ordered_json::object();
  for (const auto &[name, value] : sensor_limits(kind, info))
    limits[std::string(name)] = in_unit(kind, value);
  nlohmann::ordered_json sensor{
      {"id", host::id_text(info.id)},
      {"name", sensor_name(info)},
      {"value", host::is_success(status.status) ? in_unit(kind, status.value) : nlohmann::ordered_json()},
      {"unit", sensor_unit(kind)},
      {"limits", limits},
      {"alarm", sensor_alarm(kind, info, status)},
      {"status", host::status_text(status.status)},
  };
  if (sources) {
    sensor["sources"] = sources->names;
    sensor["sources_from"] = sources->from_hardware ? "hardware" : "library";
  }
  return sensor;
}

nlohmann::ordered_json report_json(const std::vector<SensorReading> &readings) {
  nlohmann::ordered_json report = nlohmann::ordered_json::object();
  for (SensorKind kind : kSensorKinds) {
    nlohmann::ordered_json sensors = nlohmann::ordered_json::array();
    for (const SensorReading &reading : readings) {
      if (reading.kind == kind) sensors.push_back(sensor_json(reading));
    }
    report[std::string(sensor_key(kind))] = sensors;
  }
  return report;
}

constexpr int kJsonIndent = 2;
constexpr int kJsonOnOneLine = -1;

struct Shown {
  bool json;
  bool verbose;
};

// The JSON carries the fans' sources always, the text with --verbose.
void print_readings(std::ostream &out, const host::Catalogue &catalogue, Shown shown, bool watching) {
  const bool json = shown.json;
  std::vector<SensorReading> readings = read_sensors(catalogue, json || shown.verbose);
  if (json) {
    out << report_json(readings).dump(watching ? kJsonOnOneLine : kJsonIndent) << '\n';
  } else {
    print_sensor_report(out, readings);
  }
}

struct Options {
  BoardCommandOptions common;
  bool json = false;
  bool verbose = false;
  WatchOption watch_option;

  // Binds the members to the command's options and operands.
  explicit Options(CLI::App &command);
};

int run(const Options &options) {
  const BoardCommandOptions &common = options.common;
  const bool json = options.json;
  const Shown shown{json, options.verbose};
  const std::optional<std::chrono::milliseconds> watch = options.watch_option.interval();

  std::optional<WatchLoop> loop;
  if (watch) loop.emplace();  // before the library loads, as it asks
  return on_loaded_board(cli::board_directory(common.board), item_library_path(common.library),
                         [&loop, &watch, json, shown](const host::Catalogue &catalogue) {
                           auto print = [&catalogue, shown, &loop](std::ostream &out) {
                             print_readings(out, catalogue, shown, loop.has_value());
                           };
                           if (loop) {
                             loop->run(*watch, json ? FrameLayout::lines : FrameLayout::screen, print);
                           } else {
                             print(std::cout);
                           }
                           return kExitSuccess;
                         });
}

Options::Options(CLI::App &command) : watch_option(command) {
  command.add_flag(
      kJsonOption, json,
      "print one JSON object with the arrays \"temperatures\", \"fans\" and \"voltages\" of {id, "
      "name, value, unit, limits, status}, values and limits as numbers in the unit, a fan's "
      "sources with it");
  command.add_flag("--verbose", verbose, "show each fan's sources on a line of their own");
  common.add_to(command);
}

}  // namespace
}  // namespace sensors_command

extern const Command kSensorsCommand{{"sensors", "print the hardware monitor's readings, once or refreshed",
                                      sensors_command::kHelp, sensors_command::kExitHelp},
                                     define_command<sensors_command::Options, sensors_command::run>};

}  // namespace tool
