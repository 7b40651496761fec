#include "tools/flash/board_files.h"

#include "sim/board/board.h"
#include "sim/state/board_directory.h"
#include "sim/state/board_file.h"
#include "sim/state/directory_commit.h"
#include "sim/state/fault_record.h"
#include "sim/state/flash_image_file.h"
#include "sim/trace/output.h"

namespace tavrin_flash {

void start_board(const std::filesystem::path &directory, bool capsule_service) {
  const sim::BoardDirectoryReadLock reading(directory);
  sim::Board &board = sim::load_described_board(directory);
  if (!sim::flash_loaded_at_load(directory)) sim::load_flash_image(directory, board.devices().flash());
  if (!capsule_service) board.firmware().capsule_service().remove();
  sim::trace_board(board);
}

void keep_board(const std::filesystem::path &directory) {
  const sim::BoardDirectoryLock lock(directory);
  sim::DirectoryCommit commit(lock);
  sim::save_described_board(commit);
  sim::save_flash_image(commit, sim::board().devices().flash());
  commit.commit();
}

void keep_faults(const std::filesystem::path &directory) {
  const sim::BoardDirectoryLock lock(directory);
  sim::DirectoryCommit commit(lock);
  sim::record_faults(commit, sim::board(), true);
  commit.commit();
}

}  // namespace tavrin_flash
