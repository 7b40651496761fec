// The update's progress on the terminal: the share of the validation's
// block count already consumed, and the region being written.
#pragma once

#include <cstdint>
#include <ostream>

namespace tavrin_flash {

class ProgressBar {
 public:
  // total: the block count of the check; remaining: the library's counter.
  ProgressBar(std::ostream &out, std::int32_t total, const std::int32_t &remaining);
  ~ProgressBar();
  ProgressBar(const ProgressBar &) = delete;
  ProgressBar &operator=(const ProgressBar &) = delete;

  // The callback value to hand to the library while this bar is shown.
  std::uint64_t callback() const;
  // Ends the bar's line.
  void finish();

 private:
  static void receive(void *record);
  void draw(std::uint32_t offset);

  std::ostream &out_;
  std::int32_t total_;
  const std::int32_t &remaining_;
  bool drawn_ = false;
};

// The region of the update that holds the flash offset, or 0.
unsigned region_of(std::uint32_t offset);

}  // namespace tavrin_flash
