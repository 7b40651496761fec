// The mode word of a check or update: the caller's flags, one bit per
// behaviour of the flash sequence.
#pragma once

#include <cstdint>

namespace flash {

constexpr std::uint32_t kModeSkipBoardCheck = 0x00000008;
constexpr std::uint32_t kModeMethodFour = 0x00000010;
constexpr std::uint32_t kModePartial = 0x00000100;
constexpr std::uint32_t kModeStoreBlockWrite = 0x00000400;
constexpr std::uint32_t kModeClearNv = 0x00000800;
constexpr std::uint32_t kModeNoPreserve = 0x00001000;
constexpr std::uint32_t kModeSkipVolumeCheck = 0x00002000;
constexpr std::uint32_t kModeSetFtmFlag = 0x00008000;
// A validation pass: nothing is erased or written, blocks are counted.
constexpr std::uint32_t kModeValidate = 0x80000000;

}  // namespace flash
