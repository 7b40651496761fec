/*
 * Compares a board fresh from its scenario with the board loaded from a directory, and gives what
 * differs as text lines or as JSON. state_differences copies the variables, CMOS and flash out of
 * the fresh board, then loads the directory's board and copies its state out too. Variables and
 * CMOS are compared between the two copies, whereas the flash comparison sets the directory's
 * image file against the fresh copy. Both printers work from the finished StateDifferences and
 * need no board.
 */
#include "tools/board/state_differences.h"

#include <array>
#include <cstdio>
#include <map>
#include <span>

#include "sim/board/board.h"
#include "sim/chipset/cmos.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/state/board_file.h"
#include "sim/state/file_io.h"
#include "sim/state/flash_image_file.h"
#include "sim/state/state_text.h"

namespace tool {

namespace {

constexpr std::size_t kBytesPerKilobyte = 1024;

using Variables = std::map<sim::VariableName, std::vector<std::uint8_t>>;

// Owns copies of a board's state, so that it stays as it was when another board is loaded
// afterwards.
struct Captured {
  Variables variables;
  std::array<std::uint8_t, sim::kCmosSize> cmos{};
  std::vector<std::uint8_t> flash;
};

Captured capture(sim::Board &board) {
  Captured captured{board.firmware().nvram().variables(), {}, {}};
  for (std::size_t index = 0; index < sim::kCmosSize; ++index)
    captured.cmos[index] = board.devices().cmos().byte(static_cast<std::uint8_t>(index));
  // The span merely views the device's memory, so its bytes are copied into the vector before the
  // function returns.
  const std::span<const std::uint8_t> flash = board.devices().flash().contents();
  captured.flash.assign(flash.begin(), flash.end());
  return captured;
}

VariableDifference named(const sim::VariableName &variable, VariableDifference::Kind kind) {
  return {.name = sim::utf8_text(variable.name), .guid = sim::guid_text(variable.guid), .kind = kind};
}

// Walks the variables of now and looks each one up in shipped. A variable missing there gives one
// entry of kind made with its size, while a variable found there gives one entry for each byte
// that differs, so two changed bytes make two entries with the same name.
void add_variable_differences(const Variables &shipped, const Variables &now,
                              std::vector<VariableDifference> &differences) {
  for (const auto &[variable, bytes] : now) {
    const auto was = shipped.find(variable);
    if (was == shipped.end()) {
      VariableDifference made = named(variable, VariableDifference::Kind::made);
      made.size = bytes.size();
      differences.push_back(made);
      continue;
    }
    // Stops at the shorter of the two lengths, so that neither vector is read past its end.
    for (std::size_t offset = 0; offset < bytes.size() && offset < was->second.size(); ++offset) {
      if (bytes[offset] == was->second[offset]) continue;
      VariableDifference byte = named(variable, VariableDifference::Kind::byte);
      byte.offset = offset;
      byte.value = bytes[offset];
      byte.shipped = was->second[offset];
      differences.push_back(byte);
    }
  }
}

// The directory's flash image, when it has one, block by block against the
// reference image the fresh board's flash holds.
std::optional<FlashDifference> flash_difference(const std::filesystem::path &directory,
                                                const std::vector<std::uint8_t> &reference) {
  // A directory without an image file is no error: it gives no difference.
  const std::filesystem::path file = directory / sim::kFlashImageFileName;
  const std::optional<std::string> image = sim::read_file_if_present(file);
  if (!image) return std::nullopt;
  FlashDifference difference{file};
  // The loop takes its bounds from the reference, so both images must have the same size before it
  // starts. It also needs that size to be a whole number of blocks, as each comparison reads a
  // full block from the reference.
  if (image->size() != reference.size())
    throw std::runtime_error(file.string() + ": not a 16 MB flash image");
  for (std::size_t block = 0; block < reference.size(); block += sim::kFlashBlockSize) {
    if (image->compare(block, sim::kFlashBlockSize, reinterpret_cast<const char *>(&reference[block]),
                       sim::kFlashBlockSize) == 0)
      continue;
    // The count is still zero at the first differing block, which is what marks it as the first;
    // the count must therefore go up after this test.
    if (difference.blocks == 0) difference.first_offset = static_cast<std::uint32_t>(block);
    ++difference.blocks;
  }
  // An image equal to the reference counts as no difference, so a FlashDifference that is returned
  // has at least one block.
  if (difference.blocks == 0) return std::nullopt;
  return difference;
}

std::string hex_byte(std::uint8_t value) {
  // The sizeof of the literal counts its terminating zero, which gives snprintf room for four
  // characters and the end.
  std::array<char, sizeof "0xFF"> text{};
  std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(value));
  return text.data();
}

std::string hex_offset(std::uint32_t offset) {
  std::array<char, sizeof "0x00000000"> text{};
  std::snprintf(text.data(), text.size(), "0x%08X", static_cast<unsigned>(offset));
  return text.data();
}

// The offset within a variable is written in decimal and the byte values in hexadecimal: offset 81
// with value 1 reads "81: 0x01".
std::string variable_line(const VariableDifference &difference) {
  const std::string variable = "NVRAM " + difference.name;
  if (difference.kind == VariableDifference::Kind::made)
    return variable + ": made by a program, " + std::to_string(difference.size) + " bytes";
  return variable + " " + std::to_string(difference.offset) + ": " + hex_byte(difference.value) +
         ", shipped " + hex_byte(difference.shipped);
}

// The "change" key appears just for a made variable; an entry for a byte is known by its "offset".
Json variable_json(const VariableDifference &difference) {
  Json variable{{"name", difference.name}, {"guid", difference.guid}};
  if (difference.kind == VariableDifference::Kind::made) {
    variable["change"] = "made";
    variable["size"] = difference.size;
  } else {
    variable["offset"] = difference.offset;
    variable["value"] = difference.value;
    variable["shipped"] = difference.shipped;
  }
  return variable;
}

}  // namespace

StateDifferences state_differences(const std::filesystem::path &directory, const sim::Scenario &scenario) {
  // The fresh board must be captured before the directory is loaded, since the board loaded last
  // is the one that stays current.
  const Captured shipped = capture(sim::reset_board(scenario));
  const Captured now = capture(sim::load_described_board(directory));
  StateDifferences differences;
  add_variable_differences(shipped.variables, now.variables, differences.variables);
  for (std::size_t index = 0; index < sim::kCmosSize; ++index) {
    if (now.cmos[index] != shipped.cmos[index])
      differences.cmos.push_back({static_cast<std::uint8_t>(index), now.cmos[index], shipped.cmos[index]});
  }
  differences.flash = flash_difference(directory, shipped.flash);
  return differences;
}

std::vector<std::string> state_difference_lines(const StateDifferences &differences) {
  std::vector<std::string> lines;
  for (const VariableDifference &variable : differences.variables) lines.push_back(variable_line(variable));
  for (const CmosDifference &byte : differences.cmos)
    lines.push_back("CMOS " + hex_byte(byte.offset) + ": " + hex_byte(byte.value) + ", shipped " +
                    hex_byte(byte.shipped));
  if (const std::optional<FlashDifference> &flash = differences.flash)
    lines.push_back("flash: " + std::to_string(flash->blocks) + (flash->blocks == 1 ? " block" : " blocks") +
                    " of " + std::to_string(sim::kFlashBlockSize / kBytesPerKilobyte) +
                    " KB differ from the reference image, the first at " + hex_offset(flash->first_offset) +
                    " (" + flash->file.string() + ")");
  return lines;
}

Json state_differences_json(const StateDifferences &differences) {
  Json variables = Json::array();
  for (const VariableDifference &variable : differences.variables)
    variables.push_back(variable_json(variable));
  Json cmos = Json::array();
  for (const CmosDifference &byte : differences.cmos)
    cmos.push_back({{"offset", byte.offset}, {"value", byte.value}, {"shipped", byte.shipped}});
  // Stays null unless there is a flash difference, so the "flash" key is present either way.
  Json flash;
  if (const std::optional<FlashDifference> &difference = differences.flash)
    flash = {{"file", difference->file.string()},
             {"blocks", difference->blocks},
             {"block_size", sim::kFlashBlockSize},
             {"first_offset", difference->first_offset}};
  return {{"nvram", variables}, {"cmos", cmos}, {"flash", flash}};
}

}  // namespace tool
