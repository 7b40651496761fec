// Group 0x11: the Super I/O chip's watchdog timer, as one write-only item.
#include "items/core/byte_fields.h"
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/platform/super_io.h"
#include "items/platform/super_io_registers.h"

namespace {

constexpr std::uint8_t kWatchdogGroup = 0x11;

// Writing a count starts (or feeds) the timer; writing 0 stops it. Only the
// value's low byte counts.
class C_WATCHDOG_ITEM : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void SetItem(ITEM_STATUS *status) override {
    const auto count = static_cast<std::uint8_t>(status->value & kByteMask);
    const bool run = count != 0;

    std::uint8_t output = ReadSioReg(kSioDevice0D, kSioWatchdogOutputRegister);
    output &= static_cast<std::uint8_t>(~kSioWatchdogOutputMask);
    if (run) {
      output |= kSioWatchdogOutputReset;
    }
    WriteSioReg(kSioDevice0D, kSioWatchdogOutputRegister, output);

    std::uint8_t activate = ReadSioReg(kSioDevice08, kSioActivateRegister);
    if (run) {
      activate |= kSioWatchdogActive;
    } else {
      activate &= static_cast<std::uint8_t>(~kSioWatchdogActive);
    }
    WriteSioReg(kSioDevice08, kSioActivateRegister, activate);

    WriteSioReg(kSioDevice08, kSioWatchdogCountRegister, count);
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
