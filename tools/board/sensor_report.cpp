/*
 * Prints sensor readings as an aligned text table, grouped by kind under one chip heading.
 * print_sensor_report works in two passes: the first formats each reading into a Line and measures
 * the widest name and reading, the second prints the lines group by group, padded to those widths.
 * Readings keep their given order within a group, while kSensorKinds sets the order of the groups.
 */
#include "tools/board/sensor_report.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "host/item_text.h"
#include "tools/text/table.h"

namespace tool {

namespace {

constexpr std::string_view kNameEnd = ":";

// The chip the readings come from and its interface, as lm-sensors heads a chip.
constexpr std::string_view kChipHeading =
    "superio_hwm-isa-0295\n"
    "Adapter: ISA adapter (the Super I/O's hardware monitor, ports 0x295 and 0x296)\n";
constexpr std::string_view kDetailIndent = "  ";

struct Line {
  SensorKind kind;
  std::string name;
  std::string reading;
  std::string limits;
  std::string detail;  // a fan's sources, on a line of their own
};

}  // namespace

std::string sensor_name(const ITEM_INFO &info) {
  // An item without a name is called by its id.
  return info.name != nullptr ? std::string(info.name) : host::id_text(info.id);
}

void print_sensor_report(std::ostream &out, const std::vector<SensorReading> &readings) {
  std::vector<Line> lines;
  std::size_t name_width = 0;
  std::size_t reading_width = 0;
  for (const auto &[kind, info, status, sources] : readings) {
    Line line{kind,
              sensor_name(info).append(kNameEnd),
              sensor_reading_text(kind, status),
              sensor_limits_text(kind, info),
              {}};
    if (sources) line.detail = fan_sources_words(*sources);
    // The alarm joins the last column, so it does not widen the others.
    if (sensor_alarm(kind, info, status)) line.limits.append(kColumnGap).append(kAlarmText);
    // The widths are shared by the groups, so their columns line up.
    name_width = std::max(name_width, display_width(line.name));
    reading_width = std::max(reading_width, display_width(line.reading));
    lines.push_back(std::move(line));
  }

  out << kChipHeading;
  for (SensorKind kind : kSensorKinds) {
    auto in_group = [kind](const Line &line) { return line.kind == kind; };
    if (std::none_of(lines.begin(), lines.end(), in_group)) continue;
    out << '\n' << sensor_heading(kind) << '\n';
    for (const Line &line : lines) {
      if (!in_group(line)) continue;
      // Names are padded on the right, readings on the left: at width 8, a reading 5 columns wide
      // gets 3 spaces before it.
      out << line.name << std::string(name_width - display_width(line.name), ' ') << kColumnGap
          << std::string(reading_width - display_width(line.reading), ' ') << line.reading << kColumnGap
          << line.limits << '\n';
      if (!line.detail.empty()) out << kDetailIndent << line.detail << '\n';
    }
  }
}

}  // namespace tool
