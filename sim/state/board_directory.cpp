#include "sim/state/board_directory.h"

#include <optional>
#include <string>
#include <system_error>

#include "sim/board/device_settings.h"
#include "sim/board/firmware_boot.h"
#include "sim/board/running_state.h"
#include "sim/state/board_state.h"
#include "sim/state/flash_image_file.h"
#include "sim/state/located_file.h"
#include "sim/state/running_state_file.h"
#include "sim/state/staged_capsule_file.h"

namespace sim {
namespace {

// What the current board was loaded with, so that saving writes back only
// what the board changed since.
struct LoadedState {
  std::uint64_t board_serial;
  std::filesystem::path directory;
  VariableSizes shipped;
  BoardState state;
  RunningState running;
  // The directory held the board's running state (the board was on).
  bool running_kept;
  // The capsule the firmware kept for the next boot, as the directory held it.
  std::shared_ptr<const StagedCapsule> staged;
  // The directory's flash image went into the board's flash.
  bool flash_loaded;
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

// The running state in the directory's file, or none when the board is off.
std::optional<RunningState> read_running_state(const std::filesystem::path &file) {
  return parse_located_file(
      file, [](std::string_view text) { return std::optional<RunningState>(parse_running_state(text)); },
      std::optional<RunningState>{});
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
  const BoardDirectoryReadLock reading(directory);
  VariableSizes shipped = shipped_sizes(scenario);
  std::optional<BoardState> state = read_state(directory / kStateFileName, shipped);
  const std::optional<RunningState> running = read_running_state(directory / kRunningStateFileName);
  std::shared_ptr<const StagedCapsule> staged = read_staged_capsule(directory);
  Board &board = reset_board(scenario);
  if (state) restore_state(*state, board);
  // A boot flashes a staged capsule over the flash the directory holds.
  if (staged) load_flash_image(directory, board.devices().flash());
  board.firmware().restore_staged_capsule(staged);
  // A board that is on goes on as it was; one that is off is powered on,
  // and the firmware boots it with the NVRAM it finds.
  if (running) {
    restore_running_state(*running, board);
  } else {
    boot_firmware(board);
  }
  loaded() = LoadedState{board.serial(),
                         absolute_directory(directory),
                         std::move(shipped),
                         capture_state(board),
                         capture_running_state(board),
                         running.has_value(),
                         staged,
                         staged != nullptr};
  return board;
}

bool flash_loaded_at_load(const std::filesystem::path &directory) {
  const LoadedState *record = loaded_from(directory);
  return record && record->flash_loaded;
}

bool powered_on_at_load(const std::filesystem::path &directory) {
  const LoadedState *record = loaded_from(directory);
  return record && !record->running_kept;
}

bool board_changed(const std::filesystem::path &directory) {
  const LoadedState *record = loaded_from(directory);
  return !record || record->state != capture_state(board()) ||
         record->running.registers != capture_running_state(board()).registers ||
         record->staged != board().firmware().staged_capsule();
}

void save_board(const std::filesystem::path &directory) {
  if (!board_changed(directory)) return;
  const BoardDirectoryLock lock(directory);
  DirectoryCommit commit(lock);
  save_board(commit);
  commit.commit();
}

namespace {

// The state file's part of a save; read back under the lock: a broken file
// throws and stays as it is, and another program's changes since this
// board was loaded stay too.
void stage_state(DirectoryCommit &commit, const LoadedState *record, const BoardState &now) {
  std::optional<BoardState> there =
      read_state(commit.directory() / kStateFileName, record ? record->shipped : shipped_sizes({}));
  BoardState written = now;
  if (record && there) {
    written = std::move(*there);
    merge_changes(record->state, now, written);
  }
  commit.stage(kStateFileName, state_file_text(written));
}

// The running state's part, read back and merged as the state file's is.
void stage_running_state(DirectoryCommit &commit, const LoadedState *record, const RunningState &now) {
  std::optional<RunningState> there = read_running_state(commit.directory() / kRunningStateFileName);
  RunningState written = now;
  if (record && there) {
    written = std::move(*there);
    merge_running_changes(record->running, now, written);
  }
  commit.stage(kRunningStateFileName, running_state_text(written));
}

// The staged capsule's part: the firmware kept a new one, or a boot flashed
// the one it had, and the flash it wrote goes with it.
void stage_staged_capsule(DirectoryCommit &commit, const LoadedState *record,
                          const std::shared_ptr<const StagedCapsule> &now) {
  if (now) {
    commit.stage(kStagedCapsuleFileName, staged_capsule_bytes(*now));
    return;
  }
  commit.remove(kStagedCapsuleFileName);
  if (record && record->staged) save_flash_image(commit, board().devices().flash());
}

}  // namespace

void save_board(DirectoryCommit &commit) {
  const LoadedState *record = loaded_from(commit.directory());
  BoardState now = capture_state(board());
  RunningState running_now = capture_running_state(board());
  const bool state_changed = !record || record->state != now;
  // The clock alone is no change: it moves on in every program.
  const bool registers_changed = !record || record->running.registers != running_now.registers;
  std::shared_ptr<const StagedCapsule> staged_now = board().firmware().staged_capsule();
  const bool staged_changed = record ? record->staged != staged_now : staged_now != nullptr;
  if (!state_changed && !registers_changed && !staged_changed) return;
  if (state_changed) stage_state(commit, record, now);
  // A board that was off is on from the first program that writes it.
  if (registers_changed || !record->running_kept) stage_running_state(commit, record, running_now);
  if (staged_changed) stage_staged_capsule(commit, record, staged_now);
  if (record) {
    commit.on_commit(
        [now = std::move(now), running_now = std::move(running_now), staged_now = std::move(staged_now)] {
          loaded()->state = now;
          loaded()->running = running_now;
          loaded()->running_kept = true;
          loaded()->staged = staged_now;
        });
  }
}

}  // namespace sim
