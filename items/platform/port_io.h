// Port access through the driver library.
#pragma once

#include <cstdint>

std::uint8_t ReadPortByte(std::uint16_t port);
std::uint32_t ReadPortDword(std::uint16_t port);
void WritePortByte(std::uint16_t port, std::uint8_t value);
