// The debugger output channel behind OutputDebugStringA: every string as it
// was given (line ends included), in order, optionally echoed to stderr.
#pragma once

#include <string>
#include <vector>

#include "sim/base/board_mutex.h"

namespace sim {

class DebugChannel {
 public:
  DebugChannel(BoardMutex &mutex, bool echo) : mutex_(mutex), echo_(echo) {}

  void write(const std::string &text);
  std::vector<std::string> lines() const;
  void clear();
  void set_echo(bool echo);

 private:
  BoardMutex &mutex_;
  bool echo_;
  std::vector<std::string> lines_;
};

}  // namespace sim
