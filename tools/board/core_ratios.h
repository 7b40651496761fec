// Per-core turbo ratios through the item library's select-and-commit
// protocol: a core-select item chooses the core that the ratio item reads or
// stages, and the selection 255 followed by a ratio write commits every
// staged ratio. The staging lives in the library, so a change is staged and
// committed within one load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/catalogue.h"

namespace tool {

// Performance ('P') or efficient ('E') cores: the items that reach them.
struct CoreKind {
  char letter;
  std::string_view select_name;
  std::string_view ratio_name;
};

extern const CoreKind kPerformanceCores;
extern const CoreKind kEfficientCores;

// A core as the user names it: "P0" to "P7", "E0" to "E7", in either case.
struct CoreName {
  const CoreKind *kind;
  std::uint8_t index;
};
std::optional<CoreName> parse_core_name(std::string_view operand);
std::string core_name_text(const CoreName &core);

// One core's ratio as its ratio item answers it; nothing when the read failed.
struct CoreRatio {
  CoreName core;
  std::optional<std::int32_t> ratio;
};

// Every core of both kinds, as many as each core-select item counts (at most 8).
std::vector<CoreRatio> read_core_ratios(const host::Catalogue &catalogue);

// The ratios the core's ratio item accepts: its minimum to its minimum + count - 1.
struct RatioRange {
  std::int32_t lowest;
  std::int32_t highest;
};
RatioRange ratio_range(const host::Catalogue &catalogue, const CoreKind &kind);
// How many cores of the kind the processor has.
std::uint32_t core_count(const host::Catalogue &catalogue, const CoreKind &kind);

// Throws std::runtime_error when the processor has no such core or the ratio
// is outside the range of the core's kind. The ratio items are marked
// read-only for the host's editors, whatever the processor; the staging
// protocol writes them all the same.
void check_core_ratio(const host::Catalogue &catalogue, const CoreName &core, std::int32_t ratio);

// Selects the core, stages the ratio with the request bits, selects all
// cores and commits; returns the status of the commit, or of the first write
// that did not succeed.
std::int32_t set_core_ratio(const host::Catalogue &catalogue, const CoreName &core, std::int32_t ratio,
                            std::uint32_t request);

}  // namespace tool
