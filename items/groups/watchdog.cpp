// Group 0x11: the Super I/O chip's watchdog timer, as one write-only item.
#include "items/core/byte_fields.h"
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/platform/super_io.h"

namespace {

constexpr std::uint8_t kWatchdogGroup = 0x11;

// Logical device 0x0D, register 0xF0: bits 4..3 route the timer's output;
// 01 lets it reset the board.
constexpr std::uint8_t kWatchdogOutputDevice = 0x0D;
constexpr std::uint8_t kWatchdogOutputReg = 0xF0;
constexpr std::uint8_t kWatchdogOutputMask = 0x18;
constexpr std::uint8_t kWatchdogOutputReset = 0x08;
// Logical device 0x08: bit 4 of its activate register runs the timer;
// register 0xF9 holds the count.
constexpr std::uint8_t kWatchdogDevice = 0x08;
constexpr std::uint8_t kWatchdogActivateReg = 0x30;
constexpr std::uint8_t kWatchdogActive = 0x10;
constexpr std::uint8_t kWatchdogCountReg = 0xF9;

// Writing a count starts (or feeds) the timer; writing 0 stops it. Only the
// value's low byte counts.
class C_WATCHDOG_ITEM : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void SetItem(ITEM_STATUS *status) override {
    const auto count = static_cast<std::uint8_t>(status->value & kByteMask);
    const bool run = count != 0;

    std::uint8_t output = ReadSioReg(kWatchdogOutputDevice, kWatchdogOutputReg);
    output &= static_cast<std::uint8_t>(~kWatchdogOutputMask);
    if (run) {
      output |= kWatchdogOutputReset;
    }
    WriteSioReg(kWatchdogOutputDevice, kWatchdogOutputReg, output);

    std::uint8_t activate = ReadSioReg(kWatchdogDevice, kWatchdogActivateReg);
    if (run) {
      activate |= kWatchdogActive;
    } else {
      activate &= static_cast<std::uint8_t>(~kWatchdogActive);
    }
    WriteSioReg(kWatchdogDevice, kWatchdogActivateReg, activate);

    WriteSioReg(kWatchdogDevice, kWatchdogCountReg, count);
    status->status = STS_SUCCESS;
  }
};

constexpr Step kWatchdogSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kWatchdogHeaderSlot, GroupHeader(kWatchdogGroup, 0)),
    VisibleItem<C_WATCHDOG_ITEM>(
        kWatchdogTimerSlot, {.id = 0x11060007, .name = "Watch Dog Timer", .flags = ITEM_FLAG_ATTRIBUTE27}),
};

}  // namespace

extern const Chain kWatchdogChain = ChainOf(kWatchdogSteps);
