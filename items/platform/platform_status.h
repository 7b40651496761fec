// The status codes that the platform functions return: 0 for success, bit 31
// set for a failure.
#pragma once

#include <cstdint>

constexpr std::uint32_t kStatusSuccess = 0;
constexpr std::uint32_t kStatusFailureBit = 0x80000000;
constexpr std::uint32_t kStatusInvalidParameter = 0x80000002;
constexpr std::uint32_t kStatusDeviceError = 0x80000007;
constexpr std::uint32_t kStatusNotFound = 0x8000000E;
constexpr std::uint32_t kStatusTimeout = 0x80000012;

constexpr bool StatusFailed(std::uint32_t status) { return (status & kStatusFailureBit) != 0; }
