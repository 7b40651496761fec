// The board this library is built for, as the running firmware's board
// identification record must name it.
#pragma once

#include <cstdint>

namespace flash {

inline constexpr char kBoardIdMarker[] = "$BOOTEFI$";
constexpr std::uint32_t kBoardIdMarkerLength = 9;
constexpr std::uint32_t kOutdatedOffset = 11;
constexpr std::uint32_t kModelOffset = 14;
constexpr std::uint32_t kBrandOffset = 74;
constexpr std::uint32_t kProjectCodeOffset = 106;
// The record's bytes the checks read, from the marker on.
constexpr std::uint32_t kBoardIdExtent = 111;

inline constexpr char kBoardModel[] = "VELLA-R550S-TX-M2";
inline constexpr char kBoardBrand[] = "ZOVI";
inline constexpr char kProjectCode[] = "Q8840";
constexpr std::uint32_t kProjectCodeLength = 5;

}  // namespace flash
