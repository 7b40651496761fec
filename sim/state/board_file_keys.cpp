/*
 * Builds the table that board_file_keys() hands out, one entry for each value a board file can
 * hold. Small factories such as boolean(), integer() and choice() pair a JSON pointer with an
 * accessor, and make from that accessor both the get and the set closure, so the two reach the
 * same field. The group functions list the keys by subject, all_keys() joins the groups in a fixed
 * order, and the result is built once and then shared. Bounds, lengths, multiples and choice names
 * are stored as data beside the closures; the setters do not test them, so a value has to be
 * checked against its key before set is called.
 */
#include "sim/state/board_file_keys.h"

#include <limits>
#include <type_traits>
#include <utility>

#include "sim/base/page_allocator.h"
#include "sim/board/memory_map.h"
#include "sim/board/port_map.h"

namespace sim {
namespace {

using nlohmann::json;

// Each key reaches its field through an accessor written once for a
// const and a mutable description: [](auto &d) -> auto & { return d.x; }.
template <typename Access>
using FieldOf = std::remove_cvref_t<std::invoke_result_t<Access, BoardDescription &>>;

// The default lower bound of a key, taken from its field's type: 0 for an unsigned field, -128 for
// a std::int8_t one.
template <typename Number>
constexpr std::int64_t lowest() {
  return static_cast<std::int64_t>(std::numeric_limits<Number>::min());
}

// The default upper bound of a key, cut to what the table's signed 64-bit bounds can hold. A
// std::uint8_t field gives 255; a std::uint64_t field gives 2^63 - 1 rather than 2^64 - 1, so the
// upper half of its range lies outside the key's bounds.
template <typename Number>
constexpr std::int64_t highest() {
  // Comparing a 64-bit unsigned maximum with a signed one converts the signed side to unsigned.
  // That is harmless here because the signed maximum is positive and keeps its value.
  if constexpr (std::numeric_limits<Number>::max() > std::numeric_limits<std::int64_t>::max()) {
    return std::numeric_limits<std::int64_t>::max();
  } else {
    return static_cast<std::int64_t>(std::numeric_limits<Number>::max());
  }
}

// The accessor is a generic lambda captured by value in both closures: get calls it with a const
// description and set with a mutable one, where it yields a reference that can be assigned. A JSON
// value that is not a boolean makes get<bool>() throw, and the field keeps its old value.
template <typename Access>
BoardFileKey boolean(std::string pointer, std::string description, Access access) {
  return {.pointer = std::move(pointer),
          .kind = KeyKind::kBoolean,
          .description = std::move(description),
          .get = [access](const BoardDescription &board) { return json(access(board)); },
          .set = [access](BoardDescription &board, const json &value) { access(board) = value.get<bool>(); }};
}

// Without explicit bounds a key accepts the whole range of its field's type, so changing that type
// also changes what a board file may hold. Explicit bounds must stay inside the type, because set
// narrows with a plain cast: 300 put into a std::uint8_t field would become 44. The getter gives a
// JSON number whatever form the file used, so a value set from "0x2E" reads back as 46.
template <typename Access>
BoardFileKey integer(std::string pointer, std::string unit, std::string description, Access access,
                     std::int64_t minimum = lowest<FieldOf<Access>>(),
                     std::int64_t maximum = highest<FieldOf<Access>>()) {
  using Number = FieldOf<Access>;
  return {.pointer = std::move(pointer),
          .kind = KeyKind::kInteger,
          .unit = std::move(unit),
          .description = std::move(description),
          .minimum = minimum,
          .maximum = maximum,
          .get = [access](const BoardDescription &board) { return json(access(board)); },
          .set = [access](BoardDescription &board,
                          const json &value) { access(board) = static_cast<Number>(key_integer(value)); }};
}

// The field is a std::optional, and the bounds come from the type inside it. An empty optional and
// JSON null stand for each other in both directions, so null survives a get followed by a set, and
// 0 remains an ordinary value distinct from it.
template <typename Access>
BoardFileKey optional_integer(std::string pointer, std::string unit, std::string description, Access access) {
  using Number = typename FieldOf<Access>::value_type;
  return {.pointer = std::move(pointer),
          .kind = KeyKind::kOptionalInteger,
          .unit = std::move(unit),
          .description = std::move(description),
          .minimum = lowest<Number>(),
          .maximum = highest<Number>(),
          .get = [access](
                     const BoardDescription &board) { return access(board) ? json(*access(board)) : json(); },
          .set =
              [access](BoardDescription &board, const json &value) {
                // Null has to be handled before key_integer(), which expects a number or a hex
                // string and throws on null.
                if (value.is_null()) {
                  access(board).reset();
                } else {
                  access(board) = static_cast<Number>(key_integer(value));
                }
              }};
}

// A list of integers: a std::vector of any length or a std::array of its size.
template <typename Access>
BoardFileKey integer_list(std::string pointer, std::string unit, std::string description, Access access,
                          std::int64_t minimum, std::int64_t maximum) {
  using List = FieldOf<Access>;
  using Number = typename List::value_type;
  // Stays 0, meaning any length, for a list that can grow.
  std::size_t length = 0;
  // Having clear() is what tells a std::vector from a std::array here. The test is made at compile
  // time because std::tuple_size_v has no value for a vector, so that branch must be discarded
  // rather than merely not run.
  if constexpr (!requires(List list) { list.clear(); }) length = std::tuple_size_v<List>;
  return {.pointer = std::move(pointer),
          .kind = KeyKind::kIntegerList,
          .unit = std::move(unit),
          .description = std::move(description),
          .minimum = minimum,
          .maximum = maximum,
          .length = length,
          .get =
              [access](const BoardDescription &board) {
                // Starting from an explicit array makes an empty list read back as [] and not as
                // null, which a default json would be.
                json list = json::array();
                for (Number number : access(board)) list.push_back(number);
                return list;
              },
          .set =
              [access](BoardDescription &board, const json &value) {
                List &list = access(board);
                // The same test as for the length above; the two must agree, or a fixed-size list
                // would be given no required length and still be filled by index.
                if constexpr (requires { list.clear(); }) {
                  // The new list replaces the old one. Without this, setting [1, 3] on a
                  // description that already holds [2] would leave [2, 1, 3]. Order and duplicates
                  // are kept as the file gives them.
                  list.clear();
                  for (const json &number : value) list.push_back(static_cast<Number>(key_integer(number)));
                } else {
                  // The loop runs over the array's size and not the value's, and indexing a const
                  // json past its end is not checked by the library. The value must therefore
                  // already have exactly the key's length.
                  for (std::size_t index = 0; index < list.size(); ++index)
                    list[index] = static_cast<Number>(key_integer(value[index]));
                }
              }};
}

// Pairs in a vector rather than a map, so that the names keep their written order in the key's
// choices and can be searched from either side: by value in get, by name in set.
template <typename Value>
using Names = std::vector<std::pair<std::string, Value>>;

// Access is deduced from the last argument alone, and the table's value type then follows from the
// field. A table made for another type does not compile. Both closures hold their own copy of the
// names, so a finished key does not refer back to the table it was made from.
template <typename Access>
BoardFileKey choice(std::string pointer, std::string description, Names<FieldOf<Access>> names,
                    Access access) {
  std::vector<std::string> choices;
  for (const auto &[name, value] : names) choices.push_back(name);
  return {.pointer = std::move(pointer),
          .kind = KeyKind::kChoice,
          .description = std::move(description),
          .choices = std::move(choices),
          .get =
              [access, names](const BoardDescription &board) {
                // The first name with the field's value wins, so if two names shared a value, the
                // earlier one would be read back.
                for (const auto &[name, value] : names) {
                  if (value == access(board)) return json(name);
                }
                // Reached when the field holds a value that has no name in the table, for instance
                // a byte that is neither of the fan drives. The result is null, which is not one
                // of the choices.
                return json();
              },
          .set =
              [access, names](BoardDescription &board, const json &value) {
                // A name that is not in the table matches nothing and leaves the field as it was,
                // without an error. Telling the user about an unknown name is up to the check
                // against the key's choices.
                for (const auto &[name, choice] : names) {
                  if (name == value.get<std::string>()) access(board) = choice;
                }
              }};
}

BoardFileKey summary_key() {
  return {
      .pointer = "/summary",
      .kind = KeyKind::kText,
      .description = "What the board is, in a line.",
      .get = [](const BoardDescription &board) { return json(board.summary); },
      .set = [](BoardDescription &board, const json &value) { board.summary = value.get<std::string>(); }};
}

// Both keys are plain text without bounds or choices. Setting the answers file only stores its
// name; the setter neither opens the file nor looks whether it exists.
std::vector<BoardFileKey> recorded_keys() {
  return {
      {.pointer = "/recorded/answers",
       .kind = KeyKind::kText,
       .description = "A board made from a recording: the file in the board directory whose port, MSR, "
                      "CPUID and mapped-memory answers the board gives in place of its devices', in the "
                      "order they were recorded; empty: none.",
       .get = [](const BoardDescription &board) { return json(board.recorded.answers); },
       .set = [](BoardDescription &board,
                 const json &value) { board.recorded.answers = value.get<std::string>(); }},
      {.pointer = "/recorded/values",
       .kind = KeyKind::kText,
       .description = "Which of the board's values came from the recording; the rest are as shipped.",
       .get = [](const BoardDescription &board) { return json(board.recorded.values); },
       .set = [](BoardDescription &board,
                 const json &value) { board.recorded.values = value.get<std::string>(); }},
  };
}

// One controller takes 32 ports, so an aligned base has its low five bits clear: 0x400 is a
// multiple of 32, 0x410 is not.
constexpr std::int64_t kSmbusBaseAlignment = 32;

// Takes a finished key and returns it with its step changed, so it can wrap any integer factory
// call. Keys that are not wrapped keep the step of 1, which every integer meets. The step counts
// from 0 and not from the key's minimum, and the bounds still apply beside it.
BoardFileKey aligned(BoardFileKey key, std::int64_t multiple) {
  key.multiple_of = multiple;
  return key;
}

// Only marks the key. Its getter and setter work as for any other boolean, and set would store
// false if called with it.
BoardFileKey required(BoardFileKey key) {
  key.must_be_true = true;
  return key;
}

// The pool is whole pages of the board's page allocator, below 4 GB, and
// at most a size that a 32-bit program can hold as one block.
constexpr auto kPoolPage = static_cast<std::int64_t>(PageAllocator::kPageSize);
// The start of the last page below 4 GB: 0x100000000 - 0x1000 = 0xFFFFF000 with pages of 4096
// bytes. The bound concerns the base alone. Whether the pool also ends below 4 GB depends on the
// size: from 0xFFFFF000 one page fits, while two would end at 0x100001000. A maximum on a single
// key cannot express that.
constexpr std::int64_t kHighestPoolBase = 0x100000000 - kPoolPage;
// 256 MB, which is 65536 pages of 4096 bytes, so the limit is itself a valid size.
constexpr std::int64_t kLargestPool = 0x10000000;

// "the first megabyte (0x00 to 0xFFFFF), ...": what the pool lies apart from.
std::string placed_ranges_text() {
  std::string text;
  for (const PlacedRange &placed : kPlacedRanges) {
    // The separator goes before each entry except the first, which is recognised by the text still
    // being empty.
    text += (text.empty() ? "" : ", ") + std::string(placed.name) + " (" + range_text(placed.range) + ")";
  }
  return text;
}

// "the Super I/O chip (0x2E to 0x2F), ...": what the SMBus ports lie apart from.
std::string placed_ports_text() {
  std::string text;
  for (const PlacedPorts &placed : kPlacedPorts) {
    text +=
        (text.empty() ? "" : ", ") + std::string(placed.name) + " (" + port_range_text(placed.ports) + ")";
  }
  return text;
}

// SMBus addresses have seven bits and are given without the read/write bit: a device often written
// as 0xA0 in eight-bit form is 0x50 here.
constexpr std::int64_t kLowestSmbusAddress = 0x00;
constexpr std::int64_t kHighestSmbusAddress = 0x7F;
// Requests are counted from 1, so a 0 in one of the lists lies below the minimum.
constexpr std::int64_t kFirstRequest = 1;
// The full range of unsigned, 4294967295 where it has 32 bits. The 64-bit constant holds it
// without wrapping.
constexpr std::int64_t kHighestRequest = std::numeric_limits<unsigned>::max();

// Keys given without bounds take the range of their field's type; the others state a limit of the
// hardware or the model. A board has at least one performance core but may have no efficient ones,
// and neither count exceeds the turbo ratio slots. Turbo ratios are a byte for each core index,
// while the ring ratios stop at 0x7F because their fields in MSR 0x620 are seven bits wide. A
// ratio of 36 means 3600 MHz. The mailbox keys sit under /processor in the file but reach a
// separate member of the scenario: pointer and field need not nest alike.
std::vector<BoardFileKey> processor_keys() {
  return {
      integer(
          "/processor/performance_cores", "cores", "Performance cores.",
          [](auto &d) -> auto & { return d.scenario.processor.performance_cores; }, 1, kTurboRatioSlots),
      integer(
          "/processor/efficient_cores", "cores", "Efficient cores.",
          [](auto &d) -> auto & { return d.scenario.processor.efficient_cores; }, 0, kTurboRatioSlots),
      integer(
          "/processor/max_non_turbo_ratio", "ratio (x 100 MHz)", "The maximum non-turbo ratio, MSR 0xCE.",
          [](auto &d) -> auto & { return d.scenario.processor.max_non_turbo_ratio; }),
      integer(
          "/processor/flex_ratio", "ratio (x 100 MHz)",
          "The lowest ratio the firmware lets the cores run at, MSR 0x194.",
          [](auto &d) -> auto & { return d.scenario.processor.flex_ratio; }),
      integer_list(
          "/processor/performance_turbo_ratios", "ratio (x 100 MHz)",
          "The performance cores' turbo ratio limits by core index, MSR 0x1AD.",
          [](auto &d) -> auto & { return d.scenario.processor.performance_turbo_ratios; }, 0, 0xFF),
      integer_list(
          "/processor/efficient_turbo_ratios", "ratio (x 100 MHz)",
          "The efficient cores' turbo ratio limits by core index, MSR 0x650.",
          [](auto &d) -> auto & { return d.scenario.processor.efficient_turbo_ratios; }, 0, 0xFF),
      integer(
          "/processor/efficient_min_ratio", "ratio (x 100 MHz)",
          "The efficient cores' lowest ratio, as the firmware reports it.",
          [](auto &d) -> auto & { return d.scenario.processor.efficient_min_ratio; }),
      integer(
          "/processor/max_ring_ratio", "ratio (x 100 MHz)", "The ring's highest ratio, MSR 0x620.",
          [](auto &d) -> auto & { return d.scenario.processor.max_ring_ratio; }, 0, 0x7F),
      integer(
          "/processor/min_ring_ratio", "ratio (x 100 MHz)", "The ring's lowest ratio, MSR 0x620.",
          [](auto &d) -> auto & { return d.scenario.processor.min_ring_ratio; }, 0, 0x7F),
      integer(
          "/processor/max_oc_ratio", "ratio (x 100 MHz)",
          "The highest ratio the overclocking mailbox offers core, ring and graphics.",
          [](auto &d) -> auto & { return d.scenario.processor.max_oc_ratio; }),
      boolean(
          "/processor/fully_unlocked",
          "Every overclocking bin; false: a locked multiplier without ratio overclocking on core and ring.",
          [](auto &d) -> auto & { return d.scenario.processor.fully_unlocked; }),
      boolean(
          "/processor/turbo_disabled", "Turbo disabled in MSR 0x1A0 and not offered by CPUID leaf 6.",
          [](auto &d) -> auto & { return d.scenario.processor.turbo_disabled; }),
      boolean(
          "/processor/turbo_ratio_limits_programmable",
          "MSR 0x1AD and 0x650 take writes; false: they are read-only.",
          [](auto &d) -> auto & { return d.scenario.processor.turbo_ratio_limits_programmable; }),
      boolean(
          "/processor/graphics_ratio_overclocking", "The graphics domain offers ratio overclocking.",
          [](auto &d) -> auto & { return d.scenario.processor.graphics_ratio_overclocking; }),
      integer(
          "/processor/mailbox/busy_reads", "reads",
          "Reads of the overclocking mailbox that still find a command busy before it ends.",
          [](auto &d) -> auto & { return d.scenario.oc_mailbox.busy_reads; }),
      integer(
          "/processor/mailbox/global_config", "register word",
          "The mailbox's global configuration word (commands 0x14 and 0x15).",
          [](auto &d) -> auto & { return d.scenario.oc_mailbox.global_config; }),
      integer(
          "/processor/mailbox/avx_ratio_offset", "register word",
          "The mailbox's AVX ratio-offset word (commands 0x1A and 0x1B).",
          [](auto &d) -> auto & { return d.scenario.oc_mailbox.avx_ratio_offset; }),
  };
}

// Graphics ratios count steps of 50 MHz and not 100 as the processor's do, so 26 means 1300 MHz.
// That the SMBus ports and the pool lie apart from other ranges is stated only in the
// descriptions: a key carries bounds and a multiple, and neither can express a gap in the middle
// of a range. Pool base and size share the page step, which makes the pool's end fall on a page
// boundary too. A size of 0 passes both the minimum and the multiple.
std::vector<BoardFileKey> chipset_keys() {
  return {
      boolean(
          "/graphics/integrated",
          "Integrated graphics at 0:2.0, enabled in the host bridge; false: disabled and absent.",
          [](auto &d) -> auto & { return d.scenario.integrated_graphics; }),
      integer(
          "/graphics/vendor", "PCI vendor identifier", "The vendor the integrated graphics answer.",
          [](auto &d) -> auto & { return d.scenario.graphics_vendor; }),
      integer(
          "/graphics/ratio_limit", "ratio (x 50 MHz)", "The graphics ratio limit byte at 0xFEDC5994.",
          [](auto &d) -> auto & { return d.scenario.graphics_ratio_limit; }),
      integer(
          "/graphics/ratio_capability", "ratio (x 50 MHz)",
          "The fixed graphics ratio capability byte at 0xFEDC5998.",
          [](auto &d) -> auto & { return d.scenario.graphics_ratio_capability; }),
      integer(
          "/board/strap_code", "strap code",
          "The board-variant strap pads: 0 variant 0 (regulator at 0x20), 1 variant 1 (regulator at "
          "0x21), 2 to 7 no variant.",
          [](auto &d) -> auto & { return d.scenario.strap_code; }, 0, kHighestStrapCode),
      aligned(integer(
                  "/board/smbus_base", "I/O port",
                  "The SMBus controller's I/O base, a multiple of 32; its 32 ports lie apart from " +
                      placed_ports_text() + ".",
                  [](auto &d) -> auto & { return d.scenario.smbus_base; }),
              kSmbusBaseAlignment),
      integer(
          "/board/start_tick", "ms", "The system tick count when the board starts.",
          [](auto &d) -> auto & { return d.scenario.start_tick; }),
      aligned(integer(
                  "/memory/allocation_pool/base", "physical address",
                  "Where physical allocations are taken from: a page (4096 bytes) boundary; the pool lies "
                  "apart from " +
                      placed_ranges_text() + ".",
                  [](auto &d) -> auto & { return d.scenario.allocation_pool.base; }, 0, kHighestPoolBase),
              kPoolPage),
      aligned(integer(
                  "/memory/allocation_pool/size", "bytes",
                  "The allocation pool's size, whole pages of 4096 bytes up to 256 MB; 0: every allocation "
                  "fails.",
                  [](auto &d) -> auto & { return d.scenario.allocation_pool.size; }, 0, kLargestPool),
              kPoolPage),
  };
}

// These names are part of the file format: renaming one makes existing board files that use it
// fail to match. This table and the similar ones below are filled during static initialization and
// copied when the keys are built, so board_file_keys() must not be called first from the
// initializer of a static object in another source file.
const Names<SmbusDeviceAnswer> kAnswers{{"answers", SmbusDeviceAnswer::kAnswers},
                                        {"device_error", SmbusDeviceAnswer::kDeviceError},
                                        {"no_answer", SmbusDeviceAnswer::kNoAnswer}};
const Names<RegulatorMode> kRegulatorModes{{"offset", RegulatorMode::kOffset},
                                           {"fixed", RegulatorMode::kFixed}};
// Maps to byte constants and not to an enumeration, so the field can hold bytes that no name
// covers; choice() reads those back as null.
const Names<std::uint8_t> kFanDrives{{"pwm", kFanDetectedPwm}, {"dc", kFanDetectedDc}};

// The regulator has a member for each rail and one for its answer, while the rail controller's
// field is the answer itself. Both devices take the same set of answer names.
std::vector<BoardFileKey> smbus_device_keys() {
  return {
      choice(
          "/regulator/core_mode",
          "What the regulator's core rail follows: its VID moved by an offset, or "
          "the VID alone.",
          kRegulatorModes, [](auto &d) -> auto & { return d.scenario.regulator.core; }),
      choice(
          "/regulator/graphics_mode", "What the regulator's graphics rail follows.", kRegulatorModes,
          [](auto &d) -> auto & { return d.scenario.regulator.graphics; }),
      choice(
          "/regulator/answer", "How the voltage regulator answers its transfers.", kAnswers,
          [](auto &d) -> auto & { return d.scenario.regulator.answer; }),
      choice(
          "/rail_controller/answer", "How the rail controller at 0x10 answers its transfers.", kAnswers,
          [](auto &d) -> auto & { return d.scenario.rail_controller; }),
  };
}

// The detected drive and the lowest speed belong to the scenario, the stalled flags to the knobs,
// though the file keeps them together under each header. In the speed code 0 means none, so the
// scale starts at 200 RPM: code 1 gives (1 + 1) x 100 = 200 and code 5 gives 600. A lowest speed
// of 100 RPM cannot be written.
std::vector<BoardFileKey> fan_keys() {
  return {
      choice(
          "/fans/cpu/detected", "The drive the firmware detected on the CPU header.", kFanDrives,
          [](auto &d) -> auto & { return d.scenario.fans.cpu_detected; }),
      choice(
          "/fans/sys/detected", "The drive the firmware detected on the SYS header.", kFanDrives,
          [](auto &d) -> auto & { return d.scenario.fans.sys_detected; }),
      choice(
          "/fans/aux1/detected", "The drive the firmware detected on the AUX1 header.", kFanDrives,
          [](auto &d) -> auto & { return d.scenario.fans.aux1_detected; }),
      integer(
          "/fans/cpu/lowest_speed", "code ((code + 1) x 100 RPM, 0 none)",
          "The CPU header's lowest-speed code in the fan setup variable.",
          [](auto &d) -> auto & { return d.scenario.fans.cpu_lowest_speed; }),
      integer(
          "/fans/sys/lowest_speed", "code ((code + 1) x 100 RPM, 0 none)",
          "The SYS header's lowest-speed code in the fan setup variable.",
          [](auto &d) -> auto & { return d.scenario.fans.sys_lowest_speed; }),
      integer(
          "/fans/aux1/lowest_speed", "code ((code + 1) x 100 RPM, 0 none)",
          "The AUX1 header's lowest-speed code in the fan setup variable.",
          [](auto &d) -> auto & { return d.scenario.fans.aux1_lowest_speed; }),
      boolean(
          "/fans/cpu/stalled", "The CPU header's fan stands still.",
          [](auto &d) -> auto & { return d.knobs.cpu_fan_stalled; }),
      boolean(
          "/fans/sys/stalled", "The SYS header's fan (chassis fan 1) stands still.",
          [](auto &d) -> auto & { return d.knobs.sys_fan_stalled; }),
      boolean(
          "/fans/aux1/stalled", "The AUX1 header's fan (chassis fan 2) stands still.",
          [](auto &d) -> auto & { return d.knobs.aux1_fan_stalled; }),
  };
}

// Begins with a space because it continues a phrase that ends in a comma, as in "The CPU
// temperature, held at this value; ...".
constexpr std::string_view kMoves = " held at this value; null: it moves gently with the board's clock.";

std::vector<BoardFileKey> sensor_keys() {
  // A std::string, since a string literal cannot be joined to a std::string_view with +.
  const std::string moves(kMoves);
  return {
      optional_integer(
          "/sensors/cpu_temperature", "degrees Celsius", "The CPU temperature," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.cpu_temperature; }),
      optional_integer(
          "/sensors/cpu_package_temperature", "degrees Celsius", "The CPU package temperature," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.cpu_package_temperature; }),
      optional_integer(
          "/sensors/board_temperature", "degrees Celsius", "The board temperature," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.board_temperature; }),
      optional_integer(
          "/sensors/cpu_fan", "RPM", "The CPU fan's speed," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.cpu_fan; }),
      optional_integer(
          "/sensors/cpu_opt_fan", "RPM", "The CPU OPT fan's speed," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.cpu_opt_fan; }),
      optional_integer(
          "/sensors/chassis_fan_1", "RPM", "Chassis fan 1's speed," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.chassis_fan_1; }),
      optional_integer(
          "/sensors/chassis_fan_2", "RPM", "Chassis fan 2's speed," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.chassis_fan_2; }),
      optional_integer(
          "/sensors/core_voltage", "ADC counts (8 mV)",
          "The core voltage reading; null: it follows the regulator's core rail.",
          [](auto &d) -> auto & { return d.knobs.sensors.core_voltage; }),
      optional_integer(
          "/sensors/plus_12v", "ADC counts (8 mV)", "The +12V reading," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.plus_12v; }),
      optional_integer(
          "/sensors/plus_5v", "ADC counts (8 mV)", "The +5V reading," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.plus_5v; }),
      optional_integer(
          "/sensors/plus_3v3", "ADC counts (16 mV)", "The +3.3V reading," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.plus_3v3; }),
      optional_integer(
          "/sensors/dram_voltage", "ADC counts (16 mV)", "The DRAM voltage reading," + moves,
          [](auto &d) -> auto & { return d.knobs.sensors.dram_voltage; }),
  };
}

// Each enumerator needs an entry here to be usable from a file. One without a name could not be
// chosen, and a description that holds it would read back as null.
const Names<AcpiVariation> kAcpiVariations{
    {"as_shipped", AcpiVariation::kAsShipped},
    {"no_root_pointer", AcpiVariation::kNoRootPointer},
    {"root_pointer_at_area_end", AcpiVariation::kRootPointerAtAreaEnd},
    {"unmappable_rsdt_entry", AcpiVariation::kUnmappableRsdtEntry},
    {"fadt_other_signature", AcpiVariation::kFadtOtherSignature},
    {"fadt_dsdt_unmappable", AcpiVariation::kFadtDsdtUnmappable},
    {"several_mailbox_names", AcpiVariation::kSeveralMailboxNames},
    {"no_mailbox_name", AcpiVariation::kNoMailboxName},
    {"mailbox_name_at_dsdt_end", AcpiVariation::kMailboxNameAtDsdtEnd}};
const Names<VariableAnswer> kVariableAnswers{{"zero_extended", VariableAnswer::kZeroExtended},
                                             {"garbage_above_width", VariableAnswer::kGarbageAboveWidth}};

// The keys here reach the scenario, except the capsule service, which is a knob. The presence flag
// is wrapped in required(), so it stays visible in the file and in the list of keys although only
// one value of it lets the board start.
std::vector<BoardFileKey> firmware_keys() {
  return {
      required(boolean(
          "/firmware/present", "The board's devices and firmware, which every command needs: always true.",
          [](auto &d) -> auto & { return d.scenario.firmware; })),
      choice(
          "/firmware/acpi", "How the ACPI tables are laid out.", kAcpiVariations,
          [](auto &d) -> auto & { return d.scenario.acpi; }),
      boolean(
          "/firmware/flash_record", "The DSDT names the flash-service record \"KSFH\".",
          [](auto &d) -> auto & { return d.scenario.flash_record_name; }),
      boolean(
          "/firmware/variable_record", "The DSDT names the variable-service record \"KNVM\".",
          [](auto &d) -> auto & { return d.scenario.variable_record_name; }),
      choice(
          "/firmware/variable_answer", "How the variable handler fills the value word of a get.",
          kVariableAnswers, [](auto &d) -> auto & { return d.scenario.variable_answer; }),
      boolean(
          "/firmware/capsule_service", "The firmware offers its capsule service.",
          [](auto &d) -> auto & { return d.knobs.capsule_service; }),
      boolean(
          "/firmware/firmware_table_service", "The operating system offers GetSystemFirmwareTable.",
          [](auto &d) -> auto & { return d.scenario.firmware_table_service; }),
  };
}

// All of these reach the knobs, and false, 0 or an empty list means that the fault does not occur.
// Request lists count from 1, so [1, 3] in failing_allocations names the first and third
// allocation. Failing mappings can be named by request number or by start address, in two separate
// lists. A held semaphore or lock has two keys, a time and a flag for good, so no special number
// has to mean forever; the time goes up to the 32-bit maximum of 4294967295 ms, about 49.7 days.
std::vector<BoardFileKey> fault_keys() {
  return {
      integer_list(
          "/faults/smbus/device_errors", "SMBus address", "Devices that do not acknowledge their address.",
          [](auto &d) -> auto & { return d.knobs.smbus_device_errors; }, kLowestSmbusAddress,
          kHighestSmbusAddress),
      integer_list(
          "/faults/smbus/silent_devices", "SMBus address", "Devices whose transfers stay busy and never end.",
          [](auto &d) -> auto & { return d.knobs.smbus_silent_devices; }, kLowestSmbusAddress,
          kHighestSmbusAddress),
      boolean(
          "/faults/smbus/bus_error", "Every transfer ends in a bus error.",
          [](auto &d) -> auto & { return d.knobs.smbus_bus_error; }),
      boolean(
          "/faults/smbus/transfers_hang", "Every transfer stays busy and never ends.",
          [](auto &d) -> auto & { return d.knobs.smbus_transfers_hang; }),
      integer(
          "/faults/smbus/semaphore_held_ms", "ms",
          "Another agent holds the controller's in-use semaphore for this long; 0: it does not.",
          [](auto &d) -> auto & { return d.knobs.smbus_semaphore.milliseconds; }, 0,
          highest<std::uint32_t>()),
      boolean(
          "/faults/smbus/semaphore_held_forever", "Another agent holds the in-use semaphore for good.",
          [](auto &d) -> auto & { return d.knobs.smbus_semaphore.forever; }),
      boolean(
          "/faults/oc_mailbox/stuck_busy", "The overclocking mailbox stays busy and ends no command.",
          [](auto &d) -> auto & { return d.knobs.oc_mailbox_stuck_busy; }),
      integer(
          "/faults/global_lock/held_ms", "ms",
          "The firmware owns the global lock for this long from the start; 0: it does not.",
          [](auto &d) -> auto & { return d.knobs.global_lock.milliseconds; }, 0, highest<std::uint32_t>()),
      boolean(
          "/faults/global_lock/held_forever", "The firmware owns the global lock for good.",
          [](auto &d) -> auto & { return d.knobs.global_lock.forever; }),
      integer_list(
          "/faults/memory/failing_mappings", "request number (1: the first)", "Mapping requests that fail.",
          [](auto &d) -> auto & { return d.knobs.failing_mappings; }, kFirstRequest, kHighestRequest),
      integer_list(
          "/faults/memory/failing_mapping_addresses", "physical address",
          "Every mapping that starts at one of these addresses fails.",
          [](auto &d) -> auto & { return d.knobs.failing_mapping_addresses; }, 0, highest<std::int64_t>()),
      integer_list(
          "/faults/memory/failing_allocations", "request number (1: the first)", "Allocations that fail.",
          [](auto &d) -> auto & { return d.knobs.failing_allocations; }, kFirstRequest, kHighestRequest),
      integer_list(
          "/faults/flash/failing_erases", "request number (1: the first)",
          "Erase requests of the flash service that fail.",
          [](auto &d) -> auto & { return d.knobs.failing_erases; }, kFirstRequest, kHighestRequest),
      integer_list(
          "/faults/flash/failing_writes", "request number (1: the first)",
          "Write requests of the flash service that fail.",
          [](auto &d) -> auto & { return d.knobs.failing_writes; }, kFirstRequest, kHighestRequest),
      boolean(
          "/faults/flash/unanswered", "The flash service takes requests and never answers them.",
          [](auto &d) -> auto & { return d.knobs.flash_requests_unanswered; }),
      integer_list(
          "/faults/capsule/refused_chunks", "chunk number (1: the first)",
          "Capsule chunks the capsule service refuses.",
          [](auto &d) -> auto & { return d.knobs.refused_chunks; }, kFirstRequest, kHighestRequest),
      boolean(
          "/faults/capsule/methods_refused", "The capsule service refuses every update method.",
          [](auto &d) -> auto & { return d.knobs.methods_refused; }),
      integer(
          "/faults/variable_service/status", "status byte",
          "The status every variable-service request fails with; 0: requests succeed.",
          [](auto &d) -> auto & { return d.knobs.variable_service_status; }),
      integer(
          "/faults/watchdog/armed_seconds", "s",
          "The firmware leaves the Super I/O watchdog counting down from this, its output on the reset "
          "line, so that the board resets itself unless software feeds or stops it; 0: stopped.",
          [](auto &d) -> auto & { return d.knobs.watchdog_armed_seconds; }),
  };
}

// The order of the groups is the order of the table, with the summary first. Nothing here looks
// for a pointer that is listed twice, so a new key needs one that no other group uses.
std::vector<BoardFileKey> all_keys() {
  std::vector<BoardFileKey> keys{summary_key()};
  // The braces hold plain function pointers, which works because the groups share one signature; a
  // group function that took a parameter would not fit in this list.
  for (auto group : {processor_keys, chipset_keys, smbus_device_keys, fan_keys, sensor_keys, firmware_keys,
                     fault_keys, recorded_keys}) {
    // The vector that group() returns lives until the loop ends, so its keys can be moved out,
    // which spares copying their strings and closures.
    for (BoardFileKey &key : group()) keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace

// The table is built on the first call and stays until the program ends, so callers may keep the
// reference and pointers to its keys. The language makes the initialization of a local static
// happen once even when several threads call at the same time.
const std::vector<BoardFileKey> &board_file_keys() {
  static const std::vector<BoardFileKey> keys = all_keys();
  return keys;
}

// Reads both forms in which a file may write an integer. A string is taken as hexadecimal with or
// without its prefix: "0x1F" gives 31, and "10" gives 16, not 10. It expects text whose form has
// been checked, because std::stoull stops at the first character that is not a digit and ignores
// the rest. It throws when there are no digits or the number needs more than 64 bits.
std::int64_t key_integer(const nlohmann::json &value) {
  // Parsed as unsigned and then converted, so text above 0x7FFFFFFFFFFFFFFF comes out negative:
  // sixteen F digits give -1, which falls below a minimum of 0.
  if (value.is_string()) return static_cast<std::int64_t>(std::stoull(value.get<std::string>(), nullptr, 16));
  return value.get<std::int64_t>();
}

}  // namespace sim
