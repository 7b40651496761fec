// Host resources that a board (or a mapping) is done with, kept for a later
// one so that it need not make them again: at most a given number, shared
// by the process's threads.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace sim {

template <typename Item>
class SparePool {
 public:
  explicit SparePool(std::size_t most) : most_(most) {}

  // The first kept item that `fits` takes, or null.
  template <typename Fits>
  std::unique_ptr<Item> take(Fits fits) {
    std::lock_guard lock(mutex_);
    for (auto item = items_.begin(); item != items_.end(); ++item) {
      if (!fits(**item)) continue;
      std::unique_ptr<Item> taken = std::move(*item);
      items_.erase(item);
      return taken;
    }
    return nullptr;
  }

  // The item, made ready by `prepare`, kept while fewer than the most are;
  // otherwise it goes.
  template <typename Prepare>
  void keep(std::unique_ptr<Item> item, Prepare prepare) {
    std::lock_guard lock(mutex_);
    if (items_.size() == most_) return;
    prepare(*item);
    items_.push_back(std::move(item));
  }

 private:
  std::mutex mutex_;
  const std::size_t most_;
  std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace sim
