#include "items/platform/board_variant.h"

#include "items/platform/gpio_pads.h"
#include "items/platform/platform_status.h"

namespace {

constexpr GpioPad kStrapPadHigh = 0x08070013;
constexpr GpioPad kStrapPadMiddle = 0x08070014;
constexpr GpioPad kStrapPadLow = 0x08070015;

// Six bytes each: strap code, 0, variant, 0, 0, 0.
struct BoardEntry {
  std::uint8_t strapCode;
  std::uint8_t reserved1;
  std::uint8_t variant;
  std::uint8_t reserved3[3];
};
static_assert(sizeof(BoardEntry) == 6);

constexpr BoardEntry kBoardEntries[] = {{0, 0, 0, {}}, {1, 0, 1, {}}};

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
  const std::uint32_t code = ReadGpioPadInput(kStrapPadHigh) * 4 + ReadGpioPadInput(kStrapPadMiddle) * 2 +
                             ReadGpioPadInput(kStrapPadLow);
  std::uint8_t variant = kUnknownBoardVariant;
  return FindBoardEntry(static_cast<std::uint8_t>(code), &variant) == kStatusSuccess ? variant
                                                                                     : kUnknownBoardVariant;
}
