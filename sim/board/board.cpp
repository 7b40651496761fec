/*
 * Builds a board from a scenario, resets it, and holds the process's current one. Construction
 * sets up memory, CPUID and MSRs, and then, if the scenario has firmware, the devices, the
 * firmware and a snapshot of the running state. A reset records the event, restores that snapshot
 * and runs the firmware's boot. The current board is published through an atomic pointer, so
 * board() takes the building lock only when there is none yet.
 */
#include "sim/board/board.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "sim/board/device_settings.h"
#include "sim/board/firmware_boot.h"
#include "sim/board/running_state.h"
#include "sim/cpu/hybrid_desktop_processor.h"
#include "sim/cpu/processor.h"

namespace sim {

namespace {

// Atomic, so that boards built on different threads still get different serials; the increment
// comes first, so the first board is 1.
std::atomic<std::uint64_t> boards_built{0};

// Set once a run, before the board is used.
std::string &run_name() {
  static std::string name;
  return name;
}

}  // namespace

// Members are initialized in the order the class declares them, whatever the order here. mutex_
// has to stay first there, since the parts after it are built on it.
Board::Board(const Scenario &scenario)
    : serial_(++boards_built),
      report_leaks_(scenario.report_leaks),
      log_(mutex_),
      ports_(mutex_),
      msrs_(mutex_),
      cpuid_(mutex_),
      oc_mailbox_(std::make_shared<OverclockingMailbox>(mutex_, log_, scenario.oc_mailbox)),
      faults_(mutex_),
      memory_(mutex_, faults_, scenario.guarded_mappings),
      clock_(mutex_, scenario.start_tick),
      debug_(mutex_, scenario.echo_debug),
      firmware_table_service_(mutex_, scenario.firmware_table_service) {
  for (const PhysicalRange &range : scenario.ram) memory_.add_ram(range.base, range.size);
  // A pool of size zero means the scenario has none.
  if (scenario.allocation_pool.size != 0) {
    memory_.add_allocation_pool(scenario.allocation_pool.base, scenario.allocation_pool.size);
  }
  load_hybrid_desktop_processor(cpuid_, scenario.processor);
  load_processor_msrs(msrs_, log_, scenario.processor);
  msrs_.attach(kOcMailboxMsr, oc_mailbox_);
  if (scenario.firmware) {
    const BoardCore parts = core();
    // The callback holds this board's address, which stays valid because a Board can be neither
    // copied nor moved.
    devices_ = std::make_unique<BoardDevices>(parts, scenario, [this] { reset(ResetCause::kWatchdog); });
    firmware_ = std::make_unique<Firmware>(parts, firmware_table_service_, devices_->flash(),
                                           firmware_settings(scenario));
    // Taken last, once the devices and the firmware exist, so that the snapshot covers a complete
    // board.
    power_on_state_ = std::make_unique<RunningState>(capture_running_state(*this));
  }
}

BoardDevices &Board::devices() {
  if (!devices_) throw std::logic_error("the board was built without its devices");
  return *devices_;
}

Firmware &Board::firmware() {
  if (!firmware_) throw std::logic_error("the board was built without its firmware");
  return *firmware_;
}

// The report is made in the body, while memory_ is still alive; members are destroyed only
// afterwards.
Board::~Board() {
  if (!report_leaks_) return;
  if (LeakReport report = leaks(); !report.empty())
    std::cerr << "virtual board: still open at the end\n" << report;
}

void Board::reset(ResetCause cause) {
  BoardLock lock(mutex_);
  const BoardReset reset{clock_.now(), cause, run_name()};
  resets_.push_back(reset);
  log_.add(reset);
  // Without a snapshot the board has no devices or firmware to restore, so the reset is only
  // recorded. With one, devices_ is set as well, as the constructor makes it first.
  if (!power_on_state_) return;
  restore_running_state(*power_on_state_, *this);
  devices_->super_io().power_on();
  boot_firmware(*this);
}

std::vector<BoardReset> Board::resets() const {
  BoardLock lock(mutex_);
  return resets_;
}

void Board::restore_resets(std::vector<BoardReset> resets) {
  BoardLock lock(mutex_);
  resets_ = std::move(resets);
}

void Board::observe_sleeps(SleepObserver observer) {
  BoardLock lock(mutex_);
  sleep_observer_ = std::move(observer);
}

// Returns a copy, so the caller can run the observer after the lock is released.
Board::SleepObserver Board::sleep_observer() const {
  BoardLock lock(mutex_);
  return sleep_observer_;
}

LeakReport Board::leaks() const { return {memory_.open_mappings(), memory_.open_allocations()}; }

namespace {

// The current board, built only on the first board() or reset_board(), so
// that a process that starts with a scenario builds only the board it asked
// for. Readers take the pointer without a lock; building takes the lock.
struct CurrentBoard {
  std::mutex building;
  std::unique_ptr<Board> owner;
  std::atomic<Board *> board{nullptr};
  std::atomic<std::uint64_t> generation{0};

  Board &replace(std::unique_ptr<Board> next) {
    // This assignment destroys any board still owned, so reset_board empties the owner and the
    // pointer beforehand.
    owner = std::move(next);
    board.store(owner.get(), std::memory_order_release);
    // Counted after the pointer is stored: a thread that reads the new generation with acquire
    // order also sees the new board's pointer, or a later change to it.
    generation.fetch_add(1, std::memory_order_release);
    return *owner;
  }
};

CurrentBoard &current_board() {
  static CurrentBoard current;
  return current;
}

}  // namespace

void name_run(std::string run) { run_name() = std::move(run); }

Board &board() {
  CurrentBoard &current = current_board();
  if (Board *built = current.board.load(std::memory_order_acquire)) return *built;
  std::lock_guard lock(current.building);
  // Looks at the owner again under the lock, because another thread may have built the board while
  // this one waited.
  return current.owner ? *current.owner : current.replace(std::make_unique<Board>());
}

std::uint64_t board_generation() { return current_board().generation.load(std::memory_order_acquire); }

Board &reset_board(const Scenario &scenario) {
  CurrentBoard &current = current_board();
  std::lock_guard lock(current.building);
  // The pointer is cleared before the old board is destroyed, and that happens before the new one
  // is built. If the constructor throws, there is no current board, and the next board() builds a
  // default one.
  current.board.store(nullptr, std::memory_order_release);
  current.owner.reset();
  return current.replace(std::make_unique<Board>(scenario));
}

}  // namespace sim
