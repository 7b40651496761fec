// The board as the server holds it: the loaded catalogue, the board
// directory it is saved to, and the sensors' history. Requests arrive on
// the server's threads and the clock's ticks on the main one; each
// operation runs alone, so a multi-step write (a ratio's select and commit)
// is never interleaved with another.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>

#include "host/catalogue.h"
#include "sim/state/board_lock.h"
#include "tools/serve/board_api.h"
#include "tools/serve/sensor_history.h"

namespace tool::serve {

class BoardService {
 public:
  BoardService(const host::Catalogue &catalogue, std::filesystem::path board);

  // One tick of the clock: samples every sensor, and saves the board when
  // it has reset itself since the last tick, so that its record of resets
  // is on disk as soon as it happened.
  void tick();

  Json catalogue();
  Json item(const std::string &position);
  // A write that the item accepted is saved to the board directory at once.
  // The directory's lock is taken before the write and without holding the
  // board, so that a board in use by another program refuses the write
  // (503) before anything is written, and keeps no other request waiting.
  Json write_item(const std::string &position, const Json &request);
  Json ratios();
  Json write_ratio(const Json &request);
  // {"sensors": [...], "now_ms", "samples": the samples after since_ms}.
  Json sensors(std::uint64_t since_ms);
  // {"now_ms", "resets": [{cause, time_ms}]}.
  Json events();
  // A power event, as 'tavrin board reset' and 'power-cycle' make it: the
  // board resets and its firmware boots, and the board is saved at once.
  // Answers {"event": its text, "flashed": whether the boot flashed a
  // staged capsule}.
  Json power_event(const Json &request);
  // tavrin-flash info and check on this board: {"exit_status", "ok", "output"}.
  Json firmware_info();
  Json check_capsule(const std::string &capsule);

 private:
  // The directory's lock, or ApiError 503 when another program holds it.
  sim::BoardDirectoryLock lock_directory() const;

  std::mutex mutex_;
  const host::Catalogue &catalogue_;
  const std::filesystem::path board_;
  SensorHistory history_;
  std::size_t resets_seen_;
};

}  // namespace tool::serve
