// What the firmware's handlers refused, in order, for tests and tools to
// read: a request for a missing variable, a field past a variable's end, an
// SMI nobody handles.
#pragma once

#include <string>
#include <vector>

#include "sim/base/board_mutex.h"

namespace sim {

class FirmwareErrors {
 public:
  explicit FirmwareErrors(BoardMutex &mutex) : mutex_(mutex) {}

  void record(std::string error) {
    BoardLock lock(mutex_);
    errors_.push_back(std::move(error));
  }
  std::vector<std::string> entries() const {
    BoardLock lock(mutex_);
    return errors_;
  }

 private:
  BoardMutex &mutex_;
  std::vector<std::string> errors_;
};

}  // namespace sim
