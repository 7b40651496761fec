#include "sim/core/debug_channel.h"

#include <cstdio>

namespace sim {

void DebugChannel::write(const std::string &text) {
  BoardLock lock(mutex_);
  lines_.push_back(text);
  if (echo_) std::fwrite(text.data(), 1, text.size(), stderr);
}

std::vector<std::string> DebugChannel::lines() const {
  BoardLock lock(mutex_);
  return lines_;
}

void DebugChannel::clear() {
  BoardLock lock(mutex_);
  lines_.clear();
}

void DebugChannel::set_echo(bool echo) {
  BoardLock lock(mutex_);
  echo_ = echo;
}

}  // namespace sim
