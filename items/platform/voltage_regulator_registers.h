// The voltage regulator on the SMBus, which feeds the processor's core and
// graphics rails: at address 0x20 on board variant 0, at 0x21 on the
// others, with a register map of its own at each address. Both have each
// rail's two mode registers at the same place.
#pragma once

#include <cstdint>

constexpr std::uint8_t kRegulatorAddress20 = 0x20;
constexpr std::uint8_t kRegulatorAddress21 = 0x21;

// Mode registers of both maps.
constexpr std::uint8_t kCoreModeRegister1 = 0x1D;
constexpr std::uint8_t kCoreModeRegister2 = 0x1E;
constexpr std::uint8_t kGraphicsModeRegister1 = 0x39;
constexpr std::uint8_t kGraphicsModeRegister2 = 0x3A;

// At 0x20 the first mode register reports fixed VID mode in bit 6 and makes
// the extension registers count VID codes with bit 4; the second enables
// the extension with bit 5.
constexpr std::uint8_t kFixedModeBit20 = 0x40;
constexpr std::uint8_t kExtensionIsVid20 = 0x10;
constexpr std::uint8_t kExtensionEnable20 = 0x20;
// At 0x20, the load-line registers: the level's code fills whole registers,
// two for the core rail.
constexpr std::uint8_t kCoreLoadLineRegister1 = 0x0D;
constexpr std::uint8_t kCoreLoadLineRegister2 = 0x0E;
constexpr std::uint8_t kGraphicsLoadLineRegister = 0x2E;

// At 0x21 the first mode register reads 1 in fixed mode; bit 0 of a
// rail's VID control register latches its VID, after bit 0 of its VID
// status register has been cleared.
constexpr std::uint8_t kFixedModeValue21 = 0x01;
constexpr std::uint8_t kVidControlLatch21 = 0x01;
constexpr std::uint8_t kVidStatusClear21 = 0xFE;
// At 0x21, the load-line registers: the level's code is bits 2..0 of one
// register per rail.
constexpr std::uint8_t kCoreLoadLineFieldRegister21 = 0x22;
constexpr std::uint8_t kGraphicsLoadLineFieldRegister21 = 0x42;
constexpr std::uint32_t kLoadLineFieldMask21 = 0x07;

constexpr std::uint32_t kMaximumExtensions20 = 4;

// One rail's voltage registers in both maps.
struct RegulatorRailRegisters {
  // At 0x20: the fixed-mode VID register, the offset register, and the
  // extension registers that take the VID codes above 0xFF or the offset
  // (the first of them is the offset register, and the one read back).
  std::uint8_t vid20;
  std::uint8_t offset20;
  std::uint8_t extensions20[kMaximumExtensions20];
  std::uint32_t extensionCount20;
  // At 0x21.
  std::uint8_t offset21;
  std::uint8_t vidControl21;
  std::uint8_t vid21;
  std::uint8_t vidStatus21;
};

constexpr RegulatorRailRegisters kCoreRailRegisters = {0x14, 0x07, {0x07, 0x08, 0x09, 0x0A}, 4, 0x23, 0x24,
                                                       0x25, 0x26};
constexpr RegulatorRailRegisters kGraphicsRailRegisters = {0x32, 0x2B, {0x2B, 0x2C}, 2,
                                                           0x43, 0x44, 0x45,         0x46};
