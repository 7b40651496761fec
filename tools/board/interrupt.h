// Ctrl-C (SIGINT on Linux, the console's Ctrl-C or Ctrl-Break on Windows)
// held back from ending the process, for a loop that ends when it arrives.
#pragma once

#include <chrono>
#include <memory>

namespace tool {

class HeldInterrupt {
 public:
  // Holds it back from here on. Construct it before the item library loads,
  // so that every thread of the process holds it back.
  HeldInterrupt();
  // Lets it through again.
  ~HeldInterrupt();
  HeldInterrupt(const HeldInterrupt &) = delete;
  HeldInterrupt &operator=(const HeldInterrupt &) = delete;

  // Waits up to the interval; tells whether it arrived.
  bool arrived_within(std::chrono::milliseconds interval);

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

}  // namespace tool
