/*
 * Wraps a command's work in loading and saving a board, with a variant that withholds the
 * command's output until the save has succeeded. The variant relies on scope: an exception passes
 * its release calls, and the destructors then discard the text.
 */
#include "tools/board/board_session.h"

#include <iostream>
#include <sstream>

#include "host/item_library.h"
#include "sim/state/board_file.h"
#include "sim/trace/output.h"

namespace tool {

namespace {

// A stream's output, taken into a buffer while the holder lives.
class HeldOutput {
 public:
  // held_ is declared before target_, so the buffer already exists when target_'s initializer
  // hands it to the stream.
  explicit HeldOutput(std::ostream &stream) : stream_(stream), target_(stream.rdbuf(&held_)) {}
  ~HeldOutput() { stream_.rdbuf(target_); }
  HeldOutput(const HeldOutput &) = delete;
  HeldOutput &operator=(const HeldOutput &) = delete;

  // Prints what was held, and from now on prints straight away.
  void release() {
    stream_.rdbuf(target_);
    stream_ << held_.str();
  }

 private:
  std::ostream &stream_;
  std::stringbuf held_;
  std::streambuf *target_;
};

}  // namespace

int on_loaded_board(const std::filesystem::path &board, const std::filesystem::path &library,
                    const std::function<int(const host::Catalogue &)> &work) {
  sim::trace_board(sim::load_described_board(board));
  int status = 0;
  {
    // The inner scope unloads the library before the board is saved below.
    host::ItemLibrary items(library);
    status = work(host::Catalogue::instance());
  }
  sim::save_described_board(board);
  return status;
}

int on_saved_board(const std::filesystem::path &board, const std::filesystem::path &library,
                   const std::function<int(const host::Catalogue &)> &work) {
  HeldOutput output(std::cout);
  HeldOutput notes(std::cerr);
  const int status = on_loaded_board(board, library, work);
  output.release();
  notes.release();
  return status;
}

}  // namespace tool
