// What the server fuzz target's server is, for its seeds and dictionary.
#pragma once

#include <cstdint>
#include <string_view>

namespace fuzz {

constexpr std::uint16_t kPort = 8080;
constexpr int kClientPort = 40000;
constexpr std::string_view kToken = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

}  // namespace fuzz
