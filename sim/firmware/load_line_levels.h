// The load-line calibration levels the firmware keeps in its overclocking
// settings ("VARSTORE_OCMR_SETTINGS_NAME"): byte 1109 for the core rail and
// byte 1122 for the graphics rail, each holding the level chosen in the
// firmware's setup + 1, or 0 for none. At boot the firmware programs each
// chosen level into the voltage regulator in the regulator's own codes:
// at 0x20 a whole-register code in both core registers (0x0D, 0x0E) or the
// graphics register (0x2E), levels 0 to 7; at 0x21 a code in bits 2..0 of
// 0x22 (core) or 0x42 (graphics), levels 0 to 6, the other bits kept. A
// level the regulator has no code for is left out, and so is a rail with
// no level.
#pragma once

#include <cstdint>

#include "sim/chipset/smbus_register_file.h"
#include "sim/firmware/nvram.h"

namespace sim {

constexpr std::size_t kOcCpuLoadLine = 1109;
constexpr std::size_t kOcGraphicsLoadLine = 1122;

void apply_saved_load_lines(const Nvram &nvram, SmbusRegisterFile &regulator, std::uint8_t variant);

}  // namespace sim
