// The refresh loop of a command that watches the board: a frame now, then
// another one each time the interval has passed, until Ctrl-C.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>

#include "tools/board/interrupt.h"

namespace tool {

// How frames follow one another. A screen: on a terminal each frame
// replaces the one before; elsewhere the frames follow one another, a blank
// line apart. Lines: each frame follows the one before as it is, for a
// program that reads the output a line at a time.
enum class FrameLayout { screen, lines };

class WatchLoop {
 public:
  // Holds Ctrl-C back from here on, so that it ends run() rather than the
  // process. Construct it before the item library loads, so that every
  // thread of the process holds it back.
  WatchLoop() = default;

  // Prints frames to standard output until Ctrl-C arrives or the output
  // fails. Before each frame after the first, the virtual board's clock moves
  // on by the real time that passed, so that the board lives on.
  void run(std::chrono::milliseconds interval, FrameLayout layout,
           const std::function<void(std::ostream &)> &print_frame);

  // Calls each_tick now, then each time the interval has passed, after the
  // virtual board's clock has moved on by the real time that passed, until
  // Ctrl-C arrives or each_tick returns false.
  void tick(std::chrono::milliseconds interval, const std::function<bool()> &each_tick);

 private:
  HeldInterrupt interrupt_;
};

}  // namespace tool
