/*
 * Builds the regulator's power-up registers for either board variant and works out a rail's output
 * from what the registers hold at that moment. The two variants use different register maps, so a
 * register file must be read with the variant it was built for. Both paths start from the VID
 * register's voltage and, depending on the mode bits, add a further amount to it.
 */
#include "sim/devices/smbus/voltage_regulator.h"

#include <stdexcept>

namespace sim {
namespace {

// These anchor a straight line: code 71 gives 600 mV, so 0xBF (191) gives 600 + 5 x 120 = 1200 mV.
constexpr double kLowestMillivolts = 600;
constexpr std::uint32_t kLowestVid = 71;
constexpr double kMillivoltsPerStep = 5;

// Load-line calibration at its middle level.
constexpr std::uint8_t kLoadLine20PowerUp = 0x88;
constexpr std::uint8_t kLoadLine21PowerUp = 0x04;

std::uint8_t bits_if(bool condition, std::uint8_t bits) { return condition ? bits : 0; }

SmbusRegisterFile powered_up20(const RegulatorSettings &settings) {
  using namespace regulator20;
  const bool core_fixed = settings.core == RegulatorMode::kFixed;
  const bool graphics_fixed = settings.graphics == RegulatorMode::kFixed;
  SmbusRegisterFile file;
  file.set_reg(kCoreVid, kCorePowerUpVid);
  file.set_reg(kGraphicsVid, kGraphicsPowerUpVid);
  // Fixed mode sets both the reported mode and the extension's meaning. The second mode register
  // is not set here, and the extension counts only once its enable bit is written there.
  file.set_reg(kCoreMode1, bits_if(core_fixed, kFixedModeReport | kExtensionIsVid));
  file.set_reg(kGraphicsMode1, bits_if(graphics_fixed, kFixedModeReport | kExtensionIsVid));
  file.set_reg(kCoreLoadLine, kLoadLine20PowerUp);
  file.set_reg(kGraphicsLoadLine, kLoadLine20PowerUp);
  file.set_reg(kGraphicsLoadLine2, kLoadLine20PowerUp);
  return file;
}

SmbusRegisterFile powered_up21(const RegulatorSettings &settings) {
  using namespace regulator21;
  const bool core_fixed = settings.core == RegulatorMode::kFixed;
  const bool graphics_fixed = settings.graphics == RegulatorMode::kFixed;
  SmbusRegisterFile file;
  file.set_reg(kCoreVid, kCorePowerUpVid);
  file.set_reg(kGraphicsVid, kGraphicsPowerUpVid);
  file.set_reg(kCoreModeReport, bits_if(core_fixed, kFixedModeReport));
  file.set_reg(kGraphicsModeReport, bits_if(graphics_fixed, kFixedModeReport));
  // The mode report is for readers only; this control bit is what the voltage calculation tests,
  // so the two are set together.
  file.set_reg(kCoreVidControl, bits_if(core_fixed, kFollowVidOnly));
  file.set_reg(kGraphicsVidControl, bits_if(graphics_fixed, kFollowVidOnly));
  file.set_reg(kCoreLoadLine, kLoadLine21PowerUp);
  file.set_reg(kGraphicsLoadLine, kLoadLine21PowerUp);
  return file;
}

double rail20(const SmbusRegisterFile &file, std::uint8_t vid, std::uint8_t extension, std::uint8_t mode1,
              std::uint8_t mode2) {
  using namespace regulator20;
  const double base = vid_millivolts(file.reg(vid));
  // The enable bit is tested first, because while it is clear the extension's contents and meaning
  // do not matter.
  if ((file.reg(mode2) & kExtensionEnable) == 0) return base;
  // With VID 0xBF, extension 0xF6 adds 246 codes here, or 1230 mV, but read as a signed offset
  // below it takes away 50 mV.
  if (file.reg(mode1) & kExtensionIsVid) return base + kMillivoltsPerStep * file.reg(extension);
  return base + offset_millivolts(file.reg(extension));
}

double rail21(const SmbusRegisterFile &file, std::uint8_t vid, std::uint8_t control, std::uint8_t offset) {
  const double base = vid_millivolts(file.reg(vid));
  if (file.reg(control) & regulator21::kFollowVidOnly) return base;
  return base + offset_millivolts(file.reg(offset));
}

}  // namespace

double vid_millivolts(std::uint32_t code) {
  // The code becomes a double before the subtraction, so one below 71 goes under 600 mV instead of
  // wrapping: code 0 gives 245 mV.
  return kLowestMillivolts + kMillivoltsPerStep * (static_cast<double>(code) - kLowestVid);
}

double offset_millivolts(std::uint8_t offset) {
  // The cast reads the byte as two's complement, so 0xFF is -5 mV and the range is -640 to 635 mV.
  return kMillivoltsPerStep * static_cast<std::int8_t>(offset);
}

SmbusRegisterFile voltage_regulator(std::uint8_t variant, const RegulatorSettings &settings) {
  switch (variant) {
    case 0:
      return powered_up20(settings);
    case 1:
      return powered_up21(settings);
    default:
      throw std::invalid_argument("board variants are 0 and 1");
  }
}

std::uint8_t regulator_address(std::uint8_t variant) {
  // Variants are not checked here: any nonzero one gets the second address, while building the
  // register file throws for anything but 0 and 1.
  return variant == 0 ? kRegulatorVariant0Address : kRegulatorVariant1Address;
}

double regulator_millivolts(const SmbusRegisterFile &file, std::uint8_t variant, RegulatorRail rail) {
  const bool core = rail == RegulatorRail::kCore;
  if (variant == 0) {
    using namespace regulator20;
    return core ? rail20(file, kCoreVid, kCoreExtension[0], kCoreMode1, kCoreMode2)
                : rail20(file, kGraphicsVid, kGraphicsExtension[0], kGraphicsMode1, kGraphicsMode2);
  }
  using namespace regulator21;
  return core ? rail21(file, kCoreVid, kCoreVidControl, kCoreOffset)
              : rail21(file, kGraphicsVid, kGraphicsVidControl, kGraphicsOffset);
}

}  // namespace sim
