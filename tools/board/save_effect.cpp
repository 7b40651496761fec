/*
 * Compares the NVRAM's list of field writes before and after an item's write, and picks the user's
 * message from what was added and whether boot rows use it.
 */
#include "tools/board/save_effect.h"

#include <vector>

#include "sim/board/board.h"
#include "sim/board/firmware_boot.h"

namespace tool {
namespace {

constexpr std::string_view kNothingStored =
    "nothing was stored: the item keeps no setting for the next boot (--apply programs the hardware)";
constexpr std::string_view kNoBootApplies =
    "saved, but no boot applies this setting: the firmware keeps the value and programs nothing from it";
constexpr std::string_view kAtNextBoot =
    "saved: the value takes effect at the next boot ('tavrin board reset')";

}  // namespace

SaveWatch::SaveWatch() : field_writes_(sim::board().firmware().nvram().field_writes().size()) {}

std::optional<std::string> SaveWatch::note(bool applied) const {
  const std::vector<sim::FieldWrite> writes = sim::board().firmware().nvram().field_writes();
  // An unchanged count is taken as no new write, so this relies on the list growing only at its
  // end.
  if (writes.size() == field_writes_) return std::string(kNothingStored);
  bool booted = false;
  for (std::size_t index = field_writes_; index < writes.size(); ++index) {
    const sim::FieldWrite &write = writes[index];
    // One byte that a boot row uses is enough: a write of width 2 at offset 0x10 checks 0x10 and
    // 0x11.
    for (std::uint32_t byte = write.offset; byte < write.offset + write.width; ++byte)
      booted = booted || sim::boot_row_for(write.variable, byte) != nullptr;
  }
  if (!booted) return std::string(kNoBootApplies);
  if (applied) return std::nullopt;
  return std::string(kAtNextBoot);
}

}  // namespace tool
