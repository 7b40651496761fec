#include "items/platform/board_variant_cache.h"

#include <atomic>

#include "items/core/spin_guard.h"
#include "items/platform/board_variant.h"
#include "items/platform/voltage_regulator_registers.h"

std::uint8_t BoardVariant = kUnknownBoardVariant;

namespace {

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
  return KnownBoardVariant() == 0 ? kRegulatorAddress20 : kRegulatorAddress21;
}
