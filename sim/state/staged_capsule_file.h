// The capsule the firmware keeps for the next boot (staged_capsule.h), in
// the board directory beside the running state: a 24-byte head, then the
// capsule as the firmware received it. Little-endian words:
//
//   0   8 bytes  "TVSTAGED"
//   8   uint32   the file's version, 1
//   12  uint32   the update's flags
//   16  uint32   the flash method the firmware accepted
//   20  uint32   the capsule's length
//   24           the capsule
//
// A directory without the file holds no staged capsule.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sim/firmware/staged_capsule.h"

namespace sim {

constexpr std::string_view kStagedCapsuleFileName = "staged-capsule.bin";

// The file's bytes.
std::string staged_capsule_bytes(const StagedCapsule &staged);

// The staged capsule in the directory, or null without the file. Throws
// BoardStateError "PATH: offset N: what is wrong" for a file of another
// kind or version, one whose length is not its head's, or a capsule the
// firmware would not have kept; std::system_error for one that cannot be
// read.
std::shared_ptr<const StagedCapsule> read_staged_capsule(const std::filesystem::path &directory);

}  // namespace sim
