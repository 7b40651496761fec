// The parts of the board that its devices are built on: the board's lock,
// its access log, physical memory, clock and port space. The board owns
// them; a device keeps the ones it uses.
#pragma once

#include "sim/base/board_mutex.h"
#include "sim/core/access_log.h"
#include "sim/core/clock.h"
#include "sim/core/memory.h"
#include "sim/core/ports.h"

namespace sim {

struct BoardCore {
  BoardMutex &mutex;
  AccessLog &log;
  Memory &memory;
  Clock &clock;
  PortSpace &ports;
};

}  // namespace sim
