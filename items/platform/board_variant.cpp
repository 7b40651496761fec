/*
 * Turns the levels of three strap pads into a board variant. ReadBoardVariant packs the pads into
 * one code, and FindBoardEntry looks that code up in a small table. Nothing is kept between calls,
 * so each call samples the pads again.
 */
#include "items/platform/board_variant.h"

#include "items/platform/gpio_pads.h"
#include "items/platform/platform_status.h"

namespace {

// One pad for each bit of the strap code.
constexpr GpioPad kStrapPadHigh = 0x08070013;
constexpr GpioPad kStrapPadMiddle = 0x08070014;
constexpr GpioPad kStrapPadLow = 0x08070015;
constexpr std::uint32_t kHighPadWeight = 4;
constexpr std::uint32_t kMiddlePadWeight = 2;

// Six bytes each: strap code, 0, variant, 0, 0, 0.
struct BoardEntry {
  std::uint8_t strapCode;
  std::uint8_t reserved1;
  std::uint8_t variant;
  std::uint8_t reserved3[3];
};
static_assert(sizeof(BoardEntry) == 6);

// Both codes need the high and middle pads to read 0; the low pad alone tells variant 0 from
// variant 1.
constexpr BoardEntry kBoardEntries[] = {{0, 0, 0, {}}, {1, 0, 1, {}}};

// Leaves *variant untouched when no entry matches.
std::uint32_t FindBoardEntry(std::uint8_t strapCode, std::uint8_t *variant) {
  for (const BoardEntry &entry : kBoardEntries) {
    if (entry.strapCode == strapCode) {
      *variant = entry.variant;
      return kStatusSuccess;
    }
  }
  return kStatusNotFound;
}

}  // namespace

std::uint8_t ReadBoardVariant() {
  // The pads are read from the highest bit down.
  const std::uint32_t high = ReadGpioPadInput(kStrapPadHigh);
  const std::uint32_t middle = ReadGpioPadInput(kStrapPadMiddle);
  const std::uint32_t low = ReadGpioPadInput(kStrapPadLow);
  // Levels 1, 0, 1 give 4 + 0 + 1 = 5, which has no entry.
  const std::uint32_t code = high * kHighPadWeight + middle * kMiddlePadWeight + low;
  std::uint8_t variant = kUnknownBoardVariant;
  return FindBoardEntry(static_cast<std::uint8_t>(code), &variant) == kStatusSuccess ? variant
                                                                                     : kUnknownBoardVariant;
}
