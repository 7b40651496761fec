/*
 * Repeats a callback at an interval and keeps the virtual board's clock in step with real time.
 * run wraps a frame printer in a callback for tick, which owns the timing and the wait for the
 * interrupt.
 */
#include "tools/board/watch_loop.h"

#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string_view>

#include "sim/board/board.h"

namespace tool {

namespace {

constexpr std::string_view kHomeAndClear = "\033[H\033[2J";
constexpr std::string_view kFrameSeparator = "\n";

}  // namespace

void WatchLoop::run(std::chrono::milliseconds interval, FrameLayout layout,
                    const std::function<void(std::ostream &)> &print_frame) {
  const bool screen = layout == FrameLayout::screen;
  const bool terminal = screen && isatty(STDOUT_FILENO) != 0;
  bool first = true;
  tick(interval, [&] {
    // The frame is built in full before the screen is cleared, so a slow reading does not leave
    // the terminal blank.
    std::ostringstream frame;
    print_frame(frame);
    if (terminal) {
      std::cout << kHomeAndClear;
    } else if (screen && !first) {
      std::cout << kFrameSeparator;
    }
    first = false;
    std::cout << frame.str() << std::flush;
    // A failed write, such as to a closed pipe, leaves the stream false and so ends the loop.
    return static_cast<bool>(std::cout);
  });
}

void WatchLoop::tick(std::chrono::milliseconds interval, const std::function<bool()> &each_tick) {
  auto board_time = std::chrono::steady_clock::now();
  for (bool first = true;; first = false) {
    if (!first) {
      auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          board_time);
      sim::board().clock().advance(static_cast<std::uint64_t>(passed.count()));
      // Moves on by the whole milliseconds handed to the clock, not to the present time, so the
      // remainder carries over: after 1000.7 ms the clock gets 1000 and the 0.7 counts towards the
      // next tick.
      board_time += passed;
    }
    if (!each_tick() || interrupt_.arrived_within(interval)) return;
  }
}

}  // namespace tool
