// The update's progress: the share of the validation's block count already
// consumed, and the region being written. On a terminal a bar redrawn in
// place; elsewhere one line each time the update moves to another region.
#pragma once

#include <cstdint>
#include <ostream>

namespace tavrin_flash {

class ProgressBar {
 public:
  // total: the block count of the check; remaining: the library's counter.
  ProgressBar(std::ostream &out, bool terminal, std::int32_t total, const std::int32_t &remaining);
  ~ProgressBar();
  ProgressBar(const ProgressBar &) = delete;
  ProgressBar &operator=(const ProgressBar &) = delete;

  // The callback value to hand to the library while this bar is shown.
  std::uint64_t callback() const;
  // Ends the bar's line; elsewhere than on a terminal, says whether the
  // update was done or failed.
  void finish(bool completed);

 private:
  static void receive(void *record);
  void draw(std::uint32_t offset);
  int percent() const;

  std::ostream &out_;
  bool terminal_;
  std::int32_t total_;
  const std::int32_t &remaining_;
  bool drawn_ = false;
  unsigned last_region_ = 0;
};

// The region of the update that holds the flash offset, or 0.
unsigned region_of(std::uint32_t offset);

}  // namespace tavrin_flash
