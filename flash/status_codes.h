// The statuses the library's functions return; bit 31 marks a failure.
#pragma once

#include <cstdint>

namespace flash {

constexpr std::uint32_t kStatusSuccess = 0;
constexpr std::uint32_t kSoftwareVersion = 1;
constexpr std::uint32_t kStatusProjectCodeDiffers = 0x80000001;
constexpr std::uint32_t kStatusModelDiffers = 0x80000002;
constexpr std::uint32_t kStatusBrandDiffers = 0x80000004;
constexpr std::uint32_t kStatusOutdated = 0x80000005;
constexpr std::uint32_t kStatusVolumesMissing = 0x80000009;
constexpr std::uint32_t kStatusNoBoardId = 0x80000010;
constexpr std::uint32_t kStatusFlashAccessFailed = 0x80000020;
constexpr std::uint32_t kStatusBufferTooSmall = 0x80000021;
constexpr std::uint32_t kStatusCallerRefused = 0x80000022;
constexpr std::uint32_t kStatusFlashWriteFailed = 0x80000030;
constexpr std::uint32_t kStatusUpdateFlagNotSet = 0x80000031;
constexpr std::uint32_t kStatusCapsuleFormat = 0x80001000;
constexpr std::uint32_t kStatusCapsuleLoad = 0x80001001;
constexpr std::uint32_t kStatusSecurity = 0x80001002;
constexpr std::uint32_t kStatusBackupRefused = 0x80001004;

}  // namespace flash
