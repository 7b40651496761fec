// The board's main voltage regulator, which supplies the processor's core
// and graphics rails. Variant 0 carries it at SMBus address 0x20 and
// variant 1 at 0x21, each with its own register map; every register is a
// byte that stores what is written and reads it back.
//
// At 0x20 a rail's first mode register reports the mode in bit 6 (set:
// fixed VID) and selects in bit 4 how its extension registers count: set,
// they add VID codes to the VID register; clear, they hold a signed offset
// in VID steps. The second mode register's bit 5 enables the extension.
// At 0x21 a rail's mode register reads 1 in fixed mode; bit 0 of its VID
// control register makes the rail follow its VID register alone, and while
// it is clear the rail follows the VID register moved by its signed offset
// register.
//
// A VID code c stands for 600 + 5 x (c - 71) mV; an offset byte for 5 mV
// a count, two's complement. Load-line registers are storage for the
// firmware's calibration levels.
#pragma once

#include <array>
#include <cstdint>

#include "sim/chipset/smbus_register_file.h"
#include "sim/devices/smbus/regulator_settings.h"

namespace sim {

constexpr std::uint8_t kRegulatorVariant0Address = 0x20;
constexpr std::uint8_t kRegulatorVariant1Address = 0x21;

// The regulator at 0x20.
namespace regulator20 {
// Core rail.
constexpr std::uint8_t kCoreVid = 0x14;
constexpr std::array<std::uint8_t, 4> kCoreExtension{0x07, 0x08, 0x09, 0x0A};  // 0x07 counts
constexpr std::uint8_t kCoreMode1 = 0x1D;
constexpr std::uint8_t kCoreMode2 = 0x1E;
constexpr std::uint8_t kCoreLoadLine = 0x0D;
// Graphics rail.
constexpr std::uint8_t kGraphicsVid = 0x32;
constexpr std::array<std::uint8_t, 2> kGraphicsExtension{0x2B, 0x2C};  // 0x2B counts
constexpr std::uint8_t kGraphicsMode1 = 0x39;
constexpr std::uint8_t kGraphicsMode2 = 0x3A;
constexpr std::uint8_t kGraphicsLoadLine = 0x0E;
constexpr std::uint8_t kGraphicsLoadLine2 = 0x2E;
// Mode bits.
constexpr std::uint8_t kFixedModeReport = 0x40;  // first mode register
constexpr std::uint8_t kExtensionIsVid = 0x10;   // first mode register
constexpr std::uint8_t kExtensionEnable = 0x20;  // second mode register
}  // namespace regulator20

// The regulator at 0x21.
namespace regulator21 {
constexpr std::uint8_t kCoreModeReport = 0x1D;
constexpr std::uint8_t kCoreOffset = 0x23;
constexpr std::uint8_t kCoreVidControl = 0x24;
constexpr std::uint8_t kCoreVid = 0x25;
constexpr std::uint8_t kCoreVidStatus = 0x26;
constexpr std::uint8_t kCoreLoadLine = 0x22;  // bits 2..0
constexpr std::uint8_t kGraphicsModeReport = 0x39;
constexpr std::uint8_t kGraphicsOffset = 0x43;
constexpr std::uint8_t kGraphicsVidControl = 0x44;
constexpr std::uint8_t kGraphicsVid = 0x45;
constexpr std::uint8_t kGraphicsVidStatus = 0x46;
constexpr std::uint8_t kGraphicsLoadLine = 0x42;  // bits 2..0
constexpr std::uint8_t kLoadLineMask = 0x07;
constexpr std::uint8_t kFixedModeReport = 0x01;  // the mode register's value
constexpr std::uint8_t kFollowVidOnly = 0x01;    // VID control bit 0
}  // namespace regulator21

// The VID codes the rails power up with: 1.200 V core, 1.100 V graphics.
constexpr std::uint8_t kCorePowerUpVid = 0xBF;
constexpr std::uint8_t kGraphicsPowerUpVid = 0xAB;

enum class RegulatorRail { kCore, kGraphics };

// The regulator of the board variant (0 or 1), as it powers up.
SmbusRegisterFile voltage_regulator(std::uint8_t variant, const RegulatorSettings &settings);
// The SMBus address of the variant's regulator.
std::uint8_t regulator_address(std::uint8_t variant);
// The rail's output in millivolts, from what the registers hold.
double regulator_millivolts(const SmbusRegisterFile &regulator, std::uint8_t variant, RegulatorRail rail);
// The output of a VID code, and of an offset byte.
double vid_millivolts(std::uint32_t code);
double offset_millivolts(std::uint8_t offset);

}  // namespace sim
