// The PCH's general-purpose I/O pads, through their configuration registers
// in the sideband window.
#pragma once

#include <cstdint>

// Bits 23..16: group index into the group table; bits 7..0: pad in the group.
using GpioPad = std::uint32_t;

// Mode codes of GetGpioPadMode.
constexpr std::uint32_t kPadBothBuffersEnabled = 0x00;
constexpr std::uint32_t kPadInput = 0x01;
constexpr std::uint32_t kPadBothBuffersDisabled = 0x03;
constexpr std::uint32_t kPadOutputLow = 0x10;
constexpr std::uint32_t kPadOutputHigh = 0x11;

std::uint32_t PchGpioPadToMmioAddress(GpioPad pad);
void SetGpioPadInput(GpioPad pad);
void SetGpioPadOutput(GpioPad pad, std::uint8_t level);
std::uint32_t ReadGpioPadInput(GpioPad pad);
// The pad's input level, 1 or 0, in *level; false, with *level 0, when its
// register could not be read.
bool ReadGpioPadLevel(GpioPad pad, std::uint32_t *level);
std::uint32_t GetGpioPadMode(GpioPad pad);
