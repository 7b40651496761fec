// A capsule the firmware keeps for the next boot: an update whose caller
// the firmware defers hands it the whole capsule and the flash method, and
// the next boot flashes it as the update's flags say (the method request
// carries no flags, so they come with the capsule), then forgets it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/devices/flash/flash_device.h"

namespace sim {

// The update flags the boot's flashing honours, as the flashing tool gives them.
constexpr std::uint32_t kUpdatePartial = 0x00000100;
constexpr std::uint32_t kUpdateStoreBlockWrite = 0x00000400;
constexpr std::uint32_t kUpdateClearNv = 0x00000800;
constexpr std::uint32_t kUpdateNoPreserve = 0x00001000;
constexpr std::uint32_t kUpdateSetFlag = 0x00008000;

// Where the capsule's header says its ROM image starts: a uint16 at byte 28.
constexpr std::size_t kCapsuleRomOffsetField = 28;
// The capsule's own size: a uint32 at byte 24.
constexpr std::size_t kCapsuleImageSizeField = 24;

struct StagedCapsule {
  std::vector<std::uint8_t> capsule;
  std::uint32_t flags = 0;
  std::uint8_t method = 0;
  bool operator==(const StagedCapsule &) const = default;
};

// What keeps the capsule from being flashed, if anything: its size field
// must be its length and its ROM image must lie inside it. The offset of
// the field that is wrong goes to *offset.
std::optional<std::string> staged_capsule_fault(std::span<const std::uint8_t> capsule, std::size_t *offset);

// Writes the capsule's ROM image into the flash as the boot does: every
// region, or with kUpdatePartial only the NVRAM region (with
// kUpdateClearNv) and the setup region (with kUpdateNoPreserve); the
// running firmware's board-specific block is kept unless
// kUpdateNoPreserve; the store block is written whole only with
// kUpdateStoreBlockWrite, else the running record store keeps its records
// but its "SICF" ones, which the image's "SICF" record replaces, appended
// last (the store as it was when the image has none or it would not fit).
void flash_staged_capsule(const StagedCapsule &staged, FlashDevice &flash);

}  // namespace sim
