#include "items/platform/gpio_pads.h"

#include "items/core/byte_fields.h"
#include "items/core/trace.h"
#include "items/platform/physical_access.h"

namespace {

struct GpioGroup {
  std::uint8_t pid;  // sideband port identifier
  std::uint16_t firstPadRegister;
  std::uint8_t padCount;
};

// The position in this table is the group index carried in a pad number, so reordering or
// inserting entries changes which pad existing constants select.
constexpr GpioGroup kGpioGroups[] = {
    {0x6E, 0x700, 25}, {0x6E, 0x890, 23}, {0x6E, 0xA00, 12}, {0x6E, 0xAC0, 27}, {0x6E, 0xC70, 8},
    {0x6D, 0x700, 24}, {0x6D, 0x880, 8},  {0x6D, 0x900, 24}, {0x6C, 0x700, 17}, {0x6B, 0x700, 9},
    {0x6B, 0x790, 16}, {0x6B, 0x890, 24}, {0x6B, 0xA10, 84}, {0x6A, 0x700, 8},  {0x6A, 0x780, 23},
    {0x6A, 0x8F0, 15}, {0x6A, 0x9E0, 24}, {0x69, 0x700, 25}, {0x69, 0x890, 9},  {0x69, 0x920, 14},
};

constexpr std::uint32_t kSidebandWindow = 0xE0000000;
constexpr unsigned kPidShift = 16;
constexpr unsigned kGroupShift = 16;
constexpr std::uint32_t kGroupMask = 0xFF;
constexpr std::uint32_t kPadMask = 0xFF;
constexpr std::uint32_t kPadRegisterStride = 16;

// Pad configuration, first word: byte 0 holds the levels, byte 1 the buffer disables.
constexpr std::uint32_t kBufferDisableByte = 1;
constexpr std::uint8_t kOutputLevel = 0x01;    // byte 0 bit 0
constexpr std::uint8_t kInputLevel = 0x02;     // byte 0 bit 1
constexpr std::uint8_t kOutputDisable = 0x01;  // byte 1 bit 0 (bit 8 of the word)
constexpr std::uint8_t kInputDisable = 0x02;   // byte 1 bit 1 (bit 9 of the word)
constexpr unsigned kBufferBitsShift = kBufferDisableByte * kBitsPerByte;
constexpr std::uint16_t kBufferBits = (kOutputDisable | kInputDisable) << kBufferBitsShift;

// Works on a single byte so that the other bytes of the configuration word are not written.
// Clearing comes before setting, so a bit given in both masks ends up set.
void UpdateByte(std::uint32_t address, std::uint8_t set, std::uint8_t clear) {
  std::uint8_t value = 0;
  ReadPhysByte(address, &value);
  WritePhysByte(address, static_cast<std::uint8_t>((value & ~clear) | set));
}

}  // namespace

// Pad 0x00010005 is group 1, pad 5: offset 0x890 + 5 * 16 = 0x8E0, address 0xE0000000 + 0x6E0000 +
// 0x8E0 = 0xE06E08E0.
std::uint32_t PchGpioPadToMmioAddress(GpioPad pad) {
  const std::uint32_t groupIndex = (pad >> kGroupShift) & kGroupMask;
  const std::uint32_t padNumber = pad & kPadMask;
  // Group indices come from the catalogue's own pad constants, all below 20.
  const GpioGroup &group = kGpioGroups[groupIndex];
  const std::uint16_t offset =
      static_cast<std::uint16_t>(group.firstPadRegister + padNumber * kPadRegisterStride);
  Trace("PchGpioPadToMmioAddress, GpioPad = 0x%x, Pid = 0x%x, Offset = 0x%x.\n", pad, group.pid, offset);
  return kSidebandWindow + (std::uint32_t{group.pid} << kPidShift) + offset;
}

// The two buffers are switched in one byte write, so the pad does not pass through a state with
// both on or both off.
void SetGpioPadInput(GpioPad pad) {
  UpdateByte(PchGpioPadToMmioAddress(pad) + kBufferDisableByte, kOutputDisable, kInputDisable);
}

void SetGpioPadOutput(GpioPad pad, std::uint8_t level) {
  const std::uint32_t address = PchGpioPadToMmioAddress(pad);
  UpdateByte(address + kBufferDisableByte, kInputDisable, kOutputDisable);
  if (level != 0) {
    UpdateByte(address, kOutputLevel, 0);
  } else {
    UpdateByte(address, 0, kOutputLevel);
  }
}

bool ReadGpioPadLevel(GpioPad pad, std::uint32_t *level) {
  std::uint8_t value = 0;
  const bool read = ReadPhysByte(PchGpioPadToMmioAddress(pad), &value) == kStatusSuccess;
  *level = read && (value & kInputLevel) != 0 ? 1 : 0;
  return read;
}

std::uint32_t ReadGpioPadInput(GpioPad pad) {
  std::uint32_t level = 0;
  ReadGpioPadLevel(pad, &level);
  return level;
}

std::uint32_t GetGpioPadMode(GpioPad pad) {
  std::uint16_t value = 0;
  ReadPhysWord(PchGpioPadToMmioAddress(pad), &value);
  // The word 0x0201 gives 0x200 >> 8 = 2, input disabled, so the pad is an output; its bit 0 is
  // set, which makes the result kPadOutputHigh. The output level matters in that case alone.
  switch ((value & kBufferBits) >> kBufferBitsShift) {
    case kOutputDisable:
      return kPadInput;
    case kInputDisable:
      return (value & kOutputLevel) != 0 ? kPadOutputHigh : kPadOutputLow;
    case kOutputDisable | kInputDisable:
      return kPadBothBuffersDisabled;
    default:
      return kPadBothBuffersEnabled;
  }
}
