/*
 * Runs a command's work between loading a board from its directory and saving it back, and passes
 * on the work's status.
 */
#include "tools/board_session.h"

#include "host/item_library.h"
#include "sim/state/board_file.h"
#include "sim/trace/output.h"

namespace tool {

int on_loaded_board(const std::filesystem::path &board, const std::filesystem::path &library,
                    const std::function<int(const host::Catalogue &)> &work) {
  sim::trace_board(sim::load_described_board(board));
  int status = 0;
  {
    // The inner scope destroys the library before the board is saved. An exception from the work
    // skips the save.
    host::ItemLibrary items(library);
    status = work(host::Catalogue::instance());
  }
  sim::save_described_board(board);
  return status;
}

}  // namespace tool
