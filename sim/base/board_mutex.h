// The one lock of the board. Every part of the board takes it, and a device
// called while it is held may call back into any part, so it is recursive.
#pragma once

#include <mutex>

namespace sim {

using BoardMutex = std::recursive_mutex;
using BoardLock = std::lock_guard<BoardMutex>;

}  // namespace sim
