/*
 * Reads and changes per-core ratios by writing a core number to one item and then using a second
 * item that acts on the selected core. The selection is shared state: every ratio access must
 * directly follow its own select write, and reading leaves the last core selected. Callers see
 * real ratios, while the ratio item deals in offsets from its minimum, so each function converts
 * at the item boundary. set_core_ratio checks no range itself; check_core_ratio does that
 * beforehand.
 */
#include "tools/board/core_ratios.h"

#include <cctype>
#include <stdexcept>

#include "host/item_text.h"
#include "tools/catalogue/item_text.h"

namespace tool {

const CoreKind kPerformanceCores{'P', "Physical performance core select", "Performance Core Ratio"};
const CoreKind kEfficientCores{'E', "Physical efficient core select", "Efficient Core Ratio"};

namespace {

// Keeps core indexes to one digit, which parse_core_name depends on, and caps what core_count
// reports.
constexpr std::uint32_t kMostCoresOfAKind = 8;
constexpr std::int32_t kSelectAllCores = 255;
constexpr std::uint32_t kSelectOnly = 0;  // the select item looks at no request bit

const CoreKind *const kCoreKinds[] = {&kPerformanceCores, &kEfficientCores};

// Writes only while every write before it succeeded.
void write_or_fail(const host::Catalogue &catalogue, std::size_t position, std::int32_t value,
                   std::uint32_t request, std::int32_t &status) {
  if (!host::is_success(status)) return;
  status = catalogue.write(position, value, request).status;
}

}  // namespace

// "p7" gives performance core 7; "P8", "P" and "P10" give nothing. Whether the processor has the
// core is left to check_core_ratio.
std::optional<CoreName> parse_core_name(std::string_view operand) {
  if (operand.size() != 2 || !std::isdigit(static_cast<unsigned char>(operand[1]))) return std::nullopt;
  const auto index = static_cast<std::uint8_t>(operand[1] - '0');
  if (index >= kMostCoresOfAKind) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(operand[0])));
  for (const CoreKind *kind : kCoreKinds) {
    if (kind->letter == letter) return CoreName{kind, index};
  }
  return std::nullopt;
}

std::string core_name_text(const CoreName &core) { return core.kind->letter + std::to_string(core.index); }

std::uint32_t core_count(const host::Catalogue &catalogue, const CoreKind &kind) {
  const std::uint32_t count = catalogue.describe(catalogue.position_of(kind.select_name)).count;
  return count < kMostCoresOfAKind ? count : kMostCoresOfAKind;
}

RatioRange ratio_range(const host::Catalogue &catalogue, const CoreKind &kind) {
  const ITEM_INFO info = catalogue.describe(catalogue.position_of(kind.ratio_name));
  const std::int32_t lowest = lowest_value(info.minimum);
  // With a minimum of 8 and a count of 50 the range is 8 to 57. A count of 0 puts highest below
  // lowest, so no ratio passes the check.
  return {lowest, lowest + static_cast<std::int32_t>(info.count) - 1};
}

std::vector<CoreRatio> read_core_ratios(const host::Catalogue &catalogue) {
  std::vector<CoreRatio> ratios;
  for (const CoreKind *kind : kCoreKinds) {
    const std::size_t select = catalogue.position_of(kind->select_name);
    const std::size_t ratio = catalogue.position_of(kind->ratio_name);
    const std::int32_t lowest = lowest_value(catalogue.describe(ratio).minimum);
    const std::uint32_t count = core_count(catalogue, *kind);
    for (std::uint8_t index = 0; index < count; ++index) {
      CoreRatio core{{kind, index}, std::nullopt};
      // If the select write fails, the ratio item would still answer for an earlier core, so the
      // read is skipped and this core is listed without a ratio.
      if (host::is_success(catalogue.write(select, index, kSelectOnly).status)) {
        const ITEM_STATUS status = catalogue.read(ratio);
        // The item answers an offset: 42 with a minimum of 8 is ratio 50.
        if (host::is_success(status.status)) core.ratio = status.value + lowest;
      }
      ratios.push_back(core);
    }
  }
  return ratios;
}

void check_core_ratio(const host::Catalogue &catalogue, const CoreName &core, std::int32_t ratio) {
  const std::string name = core_name_text(core);
  // The core is checked first, so a missing core is reported as such even when the ratio is out of
  // range too.
  if (core.index >= core_count(catalogue, *core.kind))
    throw std::runtime_error("the processor has no core " + name);
  const RatioRange range = ratio_range(catalogue, *core.kind);
  if (ratio < range.lowest || ratio > range.highest) {
    throw std::runtime_error("ratio " + std::to_string(ratio) + " is outside " + name + "'s range " +
                             std::to_string(range.lowest) + " to " + std::to_string(range.highest));
  }
}

std::int32_t set_core_ratio(const host::Catalogue &catalogue, const CoreName &core, std::int32_t ratio,
                            std::uint32_t request) {
  const std::size_t select = catalogue.position_of(core.kind->select_name);
  const std::size_t item = catalogue.position_of(core.kind->ratio_name);
  const std::int32_t lowest = lowest_value(catalogue.describe(item).minimum);
  std::int32_t status = STS_SUCCESS;
  // Four writes in fixed order, each skipped once one has failed, so a ratio that could not be
  // staged is never committed. After a failure the single core may remain selected.
  write_or_fail(catalogue, select, core.index, kSelectOnly, status);
  write_or_fail(catalogue, item, ratio - lowest, request, status);
  write_or_fail(catalogue, select, kSelectAllCores, kSelectOnly, status);
  // With all cores selected this same write commits what was staged; its value is again the
  // offset, not the ratio.
  write_or_fail(catalogue, item, ratio - lowest, request, status);
  return status;
}

}  // namespace tool
