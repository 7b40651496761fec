#include "sim/state/board_directory.h"

#include <optional>
#include <string>
#include <system_error>

#include "sim/board/device_settings.h"
#include "sim/firmware/load_line_levels.h"
#include "sim/firmware/overclocking_variables.h"
#include "sim/state/board_state.h"
#include "sim/state/file_io.h"
#include "sim/state/located_file.h"

namespace sim {
namespace {

// What the current board was loaded with, so that saving writes back only
// what the board changed since.
struct LoadedState {
  std::uint64_t board_serial;
  std::filesystem::path directory;
  VariableSizes shipped;
  BoardState state;
};

std::optional<LoadedState> &loaded() {
  static std::optional<LoadedState> state;
  return state;
}

std::filesystem::path absolute_directory(const std::filesystem::path &directory) {
  return std::filesystem::absolute(directory).lexically_normal();
}

// The record of the current board's load from the directory, or null when
// the current board was not loaded from it.
const LoadedState *loaded_from(const std::filesystem::path &directory) {
  const std::optional<LoadedState> &record = loaded();
  if (!record || record->board_serial != board().serial() ||
      record->directory != absolute_directory(directory))
    return nullptr;
  return &*record;
}

VariableSizes shipped_sizes(const Scenario &scenario) {
  BoardMutex mutex;
  Nvram nvram(mutex);
  load_board_variables(nvram, firmware_settings(scenario));
  VariableSizes sizes;
  for (const auto &[name, bytes] : nvram.variables()) sizes.emplace(name, bytes.size());
  return sizes;
}

// The state in the directory's file, or none when there is no file.
std::optional<BoardState> read_state(const std::filesystem::path &file, const VariableSizes &shipped) {
  return parse_located_file(
      file, [&](std::string_view text) { return std::optional<BoardState>(parse_state_file(text, shipped)); },
      std::optional<BoardState>{});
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
  VariableSizes shipped = shipped_sizes(scenario);
  std::optional<BoardState> state = read_state(directory / kStateFileName, shipped);
  Board &board = reset_board(scenario);
  if (state) {
    restore_state(*state, board);
    // The firmware's boot goes on with the NVRAM it found: the saved core
    // ratios reach the processor, the saved load-line levels the regulator.
    apply_saved_core_ratios(board.firmware().nvram(), board.msrs());
    apply_saved_load_lines(board.firmware().nvram(), board.devices().regulator(),
                           board.devices().regulator_variant());
  }
  loaded() =
      LoadedState{board.serial(), absolute_directory(directory), std::move(shipped), capture_state(board)};
  return board;
}

namespace {

// The current board's state, or none when it is what the board was loaded
// from the directory with.
std::optional<BoardState> changed_state(const std::filesystem::path &directory) {
  const LoadedState *record = loaded_from(directory);
  BoardState now = capture_state(board());
  if (record && record->state == now) return std::nullopt;
  return now;
}

void write_state(const BoardDirectoryLock &lock, BoardState now) {
  const LoadedState *record = loaded_from(lock.directory());
  const std::filesystem::path file = lock.directory() / kStateFileName;
  // Read back under the lock: a broken file throws and stays as it is, and
  // another program's changes since this board was loaded stay too.
  std::optional<BoardState> there = read_state(file, record ? record->shipped : shipped_sizes({}));
  BoardState written = now;
  if (record && there) {
    written = std::move(*there);
    merge_changes(record->state, now, written);
  }
  replace_file(file, state_file_text(written));
  if (record) loaded()->state = std::move(now);
}

}  // namespace

void save_board(const std::filesystem::path &directory) {
  std::optional<BoardState> now = changed_state(directory);
  if (!now) return;
  const BoardDirectoryLock lock(directory);
  write_state(lock, std::move(*now));
}

void save_board(const BoardDirectoryLock &lock) {
  if (std::optional<BoardState> now = changed_state(lock.directory())) write_state(lock, std::move(*now));
}

}  // namespace sim
