/*
 * Keeps one board variant for the whole process. The two functions that touch it here hold the
 * same guard, so a first read and a reread cannot interleave.
 */
#include "items/platform/board_variant_cache.h"

#include <atomic>

#include "items/core/spin_guard.h"
#include "items/platform/board_variant.h"

std::uint8_t BoardVariant = kUnknownBoardVariant;

namespace {

constexpr std::uint8_t kRegulatorAddressVariant0 = 0x20;
constexpr std::uint8_t kRegulatorAddressOtherVariants = 0x21;

std::atomic_flag g_boardVariantGuard = ATOMIC_FLAG_INIT;

}  // namespace

std::uint8_t KnownBoardVariant() {
  SpinGuard guard(g_boardVariantGuard);
  // An unmatched strap code is stored as this same value, so the next call reads the pads again.
  if (BoardVariant == kUnknownBoardVariant) {
    BoardVariant = ReadBoardVariant();
  }
  return BoardVariant;
}

std::uint8_t RereadBoardVariant() {
  SpinGuard guard(g_boardVariantGuard);
  BoardVariant = ReadBoardVariant();
  return BoardVariant;
}

std::uint8_t VoltageRegulatorAddress() {
  return KnownBoardVariant() == 0 ? kRegulatorAddressVariant0 : kRegulatorAddressOtherVariants;
}
