/*
 * Caches the variant on first use; while the read still gives kUnknownBoardVariant, each call
 * reads again.
 */
#include "items/groups/board_variant_state.h"

#include "items/platform/board_variant.h"

std::uint8_t BoardVariant = kUnknownBoardVariant;

std::uint8_t KnownBoardVariant() {
  if (BoardVariant == kUnknownBoardVariant) {
    BoardVariant = ReadBoardVariant();
  }
  return BoardVariant;
}
