// Memory-mapped registers: each access maps the 4 KB page that holds it and
// releases it again. An access must lie within one page.
#pragma once

#include <cstdint>

constexpr std::uint32_t kStatusSuccess = 0;
constexpr std::uint32_t kStatusInvalidParameter = 0x80000002;
constexpr std::uint32_t kStatusDeviceError = 0x80000007;
constexpr std::uint32_t kStatusNotFound = 0x8000000E;
constexpr std::uint32_t kStatusTimeout = 0x80000012;

std::uint32_t ReadPhysByte(std::uint32_t address, std::uint8_t *value);
std::uint32_t ReadPhysWord(std::uint32_t address, std::uint16_t *value);
std::uint32_t ReadPhysDword(std::uint32_t address, std::uint32_t *value);
std::uint32_t WritePhysByte(std::uint32_t address, std::uint8_t value);
std::uint32_t WritePhysWord(std::uint32_t address, std::uint16_t value);
std::uint32_t WritePhysDword(std::uint32_t address, std::uint32_t value);
