// The decoded trace of a board, written as it happens: one line per event,
// "DEVICE  TEXT" with the device in a column of its own, or one JSON object
// per line ({"device": ..., "text": ...}) for tools that read it.
#pragma once

#include <memory>
#include <ostream>

#include "sim/board/board.h"
#include "sim/trace/decoder.h"

namespace sim {

enum class TraceFormat { kText, kJson };

class TraceSession {
 public:
  TraceSession(std::ostream &out, TraceFormat format) : out_(out), format_(format) {}
  ~TraceSession();
  TraceSession(const TraceSession &) = delete;
  TraceSession &operator=(const TraceSession &) = delete;

  // Traces every access to the board from now on, until the session ends.
  void attach(Board &board);

 private:
  void write(const TraceEvent &event);

  std::ostream &out_;
  TraceFormat format_;
  Board *board_ = nullptr;
  std::unique_ptr<TraceDecoder> decoder_;
};

}  // namespace sim
