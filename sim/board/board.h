// The virtual board: one desktop board behind the driver library and the
// operating-system services. A process has one current board, which the
// driver functions and the services act on; tests and tools build it with
// the scenario API before a library loads.
//
// Every part of the board takes the board's one lock, so the driver
// functions may be called from any number of threads. Replacing the board
// (reset_board) is not safe while other threads use it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/base/board_mutex.h"
#include "sim/board/board_devices.h"
#include "sim/board/replayed_answers.h"
#include "sim/board/scenario.h"
#include "sim/core/access_log.h"
#include "sim/core/board_core.h"
#include "sim/core/board_reset.h"
#include "sim/core/clock.h"
#include "sim/core/debug_channel.h"
#include "sim/core/faults.h"
#include "sim/core/firmware_table_service.h"
#include "sim/core/leak_report.h"
#include "sim/core/memory.h"
#include "sim/core/ports.h"
#include "sim/cpu/cpuid.h"
#include "sim/cpu/msrs.h"
#include "sim/cpu/overclocking_mailbox.h"
#include "sim/firmware/firmware.h"

namespace sim {

struct RunningState;

class Board {
 public:
  explicit Board(const Scenario &scenario = {});
  ~Board();
  Board(const Board &) = delete;
  Board &operator=(const Board &) = delete;

  BoardMutex &mutex() { return mutex_; }
  AccessLog &log() { return log_; }
  PortSpace &ports() { return ports_; }
  MsrFile &msrs() { return msrs_; }
  CpuidTable &cpuid() { return cpuid_; }
  OverclockingMailbox &oc_mailbox() { return *oc_mailbox_; }
  FaultKnobs &faults() { return faults_; }
  Memory &memory() { return memory_; }
  Clock &clock() { return clock_; }
  DebugChannel &debug() { return debug_; }
  FirmwareTableService &firmware_table_service() { return firmware_table_service_; }
  // What a board made from a recording answers in place of its devices;
  // empty on every other board.
  ReplayedAnswers &replayed_answers() { return replayed_answers_; }
  // The parts its devices are built on.
  BoardCore core() { return {mutex_, log_, memory_, clock_, ports_}; }
  // The board's devices and its firmware; a board built without them
  // throws std::logic_error.
  BoardDevices &devices();
  Firmware &firmware();

  LeakReport leaks() const;

  // This board's number among the boards the process has built, from 1, so
  // that what is kept of one board is never taken for a later one's.
  std::uint64_t serial() const { return serial_; }

  // A power event, as the board's reset line or its power makes it: every
  // register of the running state (running_state.h) goes back to its
  // power-on value, the Super I/O chip's with its watchdog stopped, and the
  // firmware's boot runs (firmware_boot.h); NVRAM, CMOS, the flash and the
  // clock keep their state, and the process with its loaded libraries lives
  // on. The event is logged and kept in resets(). The watchdog's expiry
  // takes this path too.
  void reset(ResetCause cause);
  // The resets the board has seen, oldest first, including those its board
  // directory remembers from earlier runs.
  std::vector<BoardReset> resets() const;
  void restore_resets(std::vector<BoardReset> resets);

  // A test's hook on the Sleep service: called on the sleeping thread after
  // the clock has moved on, outside the board's lock, so that it may hold
  // that thread in the middle of a wait while other threads use the board.
  using SleepObserver = std::function<void(std::uint32_t milliseconds)>;
  void observe_sleeps(SleepObserver observer);
  SleepObserver sleep_observer() const;

 private:
  mutable BoardMutex mutex_;
  std::uint64_t serial_;
  bool report_leaks_;
  AccessLog log_;
  PortSpace ports_;
  MsrFile msrs_;
  CpuidTable cpuid_;
  std::shared_ptr<OverclockingMailbox> oc_mailbox_;
  FaultKnobs faults_;
  Memory memory_;
  Clock clock_;
  DebugChannel debug_;
  FirmwareTableService firmware_table_service_;
  ReplayedAnswers replayed_answers_;
  // The firmware holds on to the flash chip, so it is destroyed before the devices.
  std::unique_ptr<BoardDevices> devices_;
  std::unique_ptr<Firmware> firmware_;
  std::vector<BoardReset> resets_;
  // The running state as the board was built, which a power event brings back.
  std::unique_ptr<RunningState> power_on_state_;
  SleepObserver sleep_observer_;
};

// Names the program run that the board's resets from now on happen in (its
// command line), for the record of its resets; called before the board is
// used, once a run.
void name_run(std::string run);

// The process's current board; a default board until reset_board replaces it.
Board &board();
// Replaces the current board with a fresh one built from the scenario.
Board &reset_board(const Scenario &scenario = {});
// How many boards have been the current one so far: one that holds on to a
// board it built tells by this whether it is still the current one.
std::uint64_t board_generation();

}  // namespace sim
