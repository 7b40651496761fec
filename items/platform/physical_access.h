// Memory-mapped registers: each access maps the 4 KB page that holds it and
// releases it again. Each returns kStatusSuccess, or kStatusInvalidParameter
// when the page cannot be mapped or the access runs past its end.
#pragma once

#include <cstdint>

#include "items/platform/platform_status.h"

std::uint32_t ReadPhysByte(std::uint32_t address, std::uint8_t *value);
std::uint32_t ReadPhysWord(std::uint32_t address, std::uint16_t *value);
std::uint32_t ReadPhysDword(std::uint32_t address, std::uint32_t *value);
std::uint32_t WritePhysByte(std::uint32_t address, std::uint8_t value);
std::uint32_t WritePhysWord(std::uint32_t address, std::uint16_t value);
std::uint32_t WritePhysDword(std::uint32_t address, std::uint32_t value);
