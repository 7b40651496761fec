// When a saved value takes effect. An item saves into the firmware's NVRAM
// variables, and only what a row of the firmware's boot programs from
// those bytes reaches the hardware, at the next boot. A SaveWatch notes
// the NVRAM's writes before an item's write and tells, after it, what the
// user should know of what that write saved.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tool {

class SaveWatch {
 public:
  SaveWatch();

  // After a write that succeeded and asked to save: that it stored
  // nothing; that no boot applies what it stored; that it takes effect at
  // the next boot when a boot applies it and it was not applied now; none
  // when it was applied now and at every boot.
  std::optional<std::string> note(bool applied) const;

 private:
  std::size_t field_writes_;
};

}  // namespace tool
