#include "tools/flash/board_files.h"

#include "sim/board/board.h"
#include "sim/state/board_file.h"
#include "sim/state/board_lock.h"
#include "sim/state/flash_image_file.h"
#include "sim/trace/output.h"

namespace tavrin_flash {

void start_board(const std::filesystem::path &directory, bool capsule_service) {
  sim::Board &board = sim::load_described_board(directory);
  sim::load_flash_image(directory, board.devices().flash());
  if (!capsule_service) board.firmware().capsule_service().remove();
  sim::trace_board(board);
}

void keep_board(const std::filesystem::path &directory) {
  const sim::BoardDirectoryLock lock(directory);
  sim::save_described_board(lock);
  sim::save_flash_image(lock, sim::board().devices().flash());
}

}  // namespace tavrin_flash
