// The word that ends a list of entries in an item's data buffer.
#pragma once

#include <cstdint>

constexpr std::uint32_t kEnd = 0xFFFFFFFF;
