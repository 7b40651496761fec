#include "sim/state/board_directory.h"

#include <optional>
#include <string>
#include <system_error>

#include "sim/firmware/load_line_levels.h"
#include "sim/firmware/overclocking_variables.h"
#include "sim/state/board_state.h"
#include "sim/state/file_io.h"
#include "sim/state/located_json.h"

namespace sim {
namespace {

// The state in the directory's file, or none when there is no file.
std::optional<BoardState> read_state(const std::filesystem::path &file) {
  std::optional<std::string> text = read_file_if_present(file);
  if (!text) return std::nullopt;
  try {
    return parse_state_file(*text);
  } catch (const LineError &error) {
    throw BoardStateError(file.string() + ":" + std::to_string(error.line()) + ": " + error.what());
  }
}

BoardState capture_state(Board &board) {
  BoardState state;
  state.variables = board.firmware().nvram().variables();
  for (std::size_t index = 0; index < kCmosSize; ++index)
    state.cmos[index] = board.devices().cmos().byte(static_cast<std::uint8_t>(index));
  state.resets = board.resets();
  return state;
}

void restore_state(const BoardState &state, Board &board) {
  for (const auto &[name, bytes] : state.variables) board.firmware().nvram().define(name, bytes);
  for (std::size_t index = 0; index < kCmosSize; ++index)
    board.devices().cmos().set_byte(static_cast<std::uint8_t>(index), state.cmos[index]);
  board.restore_resets(state.resets);
}

}  // namespace

Board &load_board(const std::filesystem::path &directory, const Scenario &scenario) {
  std::optional<BoardState> state = read_state(directory / kStateFileName);
  Board &board = reset_board(scenario);
  if (state) {
    restore_state(*state, board);
    // The firmware's boot goes on with the NVRAM it found: the saved core
    // ratios reach the processor, the saved load-line levels the regulator.
    apply_saved_core_ratios(board.firmware().nvram(), board.msrs());
    apply_saved_load_lines(board.firmware().nvram(), board.devices().regulator(),
                           board.devices().regulator_variant());
  }
  return board;
}

void save_board(const std::filesystem::path &directory) {
  const std::filesystem::path file = directory / kStateFileName;
  read_state(file);  // throws for a broken file, which then stays as it is
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw std::system_error(error, directory.string() + ": cannot create the directory");
  replace_file(file, state_file_text(capture_state(board())));
}

}  // namespace sim
