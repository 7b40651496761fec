// What a board directory's runs changed on the board, against the same
// board fresh from its board file: the firmware's NVRAM variables byte by
// byte, the CMOS bytes, and the flash against the board's reference image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/board/scenario.h"
#include "tools/text/json.h"

namespace tool {

// A byte of a variable, or a variable the firmware does not ship (a program
// made it).
struct VariableDifference {
  std::string name;
  std::string guid;
  enum class Kind { byte, made } kind = Kind::byte;
  std::size_t offset = 0;    // a byte's
  std::uint8_t value = 0;    // a byte's, now
  std::uint8_t shipped = 0;  // a byte's, as shipped
  std::size_t size = 0;      // a made variable's
};

struct CmosDifference {
  std::uint8_t offset;
  std::uint8_t value;
  std::uint8_t shipped;
};

// The directory's flash image against the reference image, in flash blocks.
struct FlashDifference {
  std::filesystem::path file;
  std::size_t blocks = 0;
  std::uint32_t first_offset = 0;
};

struct StateDifferences {
  std::vector<VariableDifference> variables;
  std::vector<CmosDifference> cmos;
  std::optional<FlashDifference> flash;

  bool empty() const { return variables.empty() && cmos.empty() && !flash; }
};

// Builds the board fresh from the scenario, then loads it from the
// directory (sim/state/board_file.h), which stays the current board.
StateDifferences state_differences(const std::filesystem::path &directory, const sim::Scenario &scenario);

// One line each, as board show prints them under its heading:
//   NVRAM Setup 81: 0x01, shipped 0x00
//   NVRAM MyVariable: made by a program, 4 bytes
//   CMOS 0x40: 0x01, shipped 0x00
//   flash: 3 blocks of 4 KB differ from the reference image, the first at 0x00010000 (DIR/flash.bin)
std::vector<std::string> state_difference_lines(const StateDifferences &differences);

// {"nvram": [{name, guid, offset, value, shipped} or {name, guid, "change": "made", size}],
//  "cmos": [{offset, value, shipped}], "flash": {file, blocks, block_size, first_offset} or null}
Json state_differences_json(const StateDifferences &differences);

}  // namespace tool
