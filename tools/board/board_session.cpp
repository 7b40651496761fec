#include "tools/board/board_session.h"

#include <iostream>
#include <sstream>

#include "host/item_library.h"
#include "sim/state/board_file.h"
#include "sim/trace/output.h"

namespace tool {

namespace {

// Standard output, taken into a buffer while the holder lives.
class HeldOutput {
 public:
  HeldOutput() : standard_output_(std::cout.rdbuf(&held_)) {}
  ~HeldOutput() { std::cout.rdbuf(standard_output_); }
  HeldOutput(const HeldOutput &) = delete;
  HeldOutput &operator=(const HeldOutput &) = delete;

  // Prints what was held, and from now on prints straight away.
  void release() {
    std::cout.rdbuf(standard_output_);
    std::cout << held_.str();
  }

 private:
  std::stringbuf held_;
  std::streambuf *standard_output_;
};

}  // namespace

int on_loaded_board(const std::filesystem::path &board, const std::filesystem::path &library,
                    const std::function<int(const host::Catalogue &)> &work) {
  sim::trace_board(sim::load_described_board(board));
  int status = 0;
  {
    host::ItemLibrary items(library);
    status = work(host::Catalogue::instance());
  }
  sim::save_described_board(board);
  return status;
}

int on_saved_board(const std::filesystem::path &board, const std::filesystem::path &library,
                   const std::function<int(const host::Catalogue &)> &work) {
  HeldOutput output;
  const int status = on_loaded_board(board, library, work);
  output.release();
  return status;
}

}  // namespace tool
