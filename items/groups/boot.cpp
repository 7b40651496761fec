// Group 0x10: how the board boots next time.
#include "items/core/byte_fields.h"
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/groups/chains.h"
#include "items/groups/item_slots.h"
#include "items/settings/variable_item.h"

namespace {

constexpr std::uint8_t kBootGroup = 0x10;

// UEFI variable names use 16-bit characters, while wchar_t is 32 bits wide on Linux.
constexpr char16_t kOsIndicationsName[] = u"OsIndications";
// Bit 0 of the first byte asks the firmware to open its setup on the next boot.
constexpr std::uint32_t kBootToFirmwareSetup = 0x01;
constexpr std::uint32_t kOsIndicationsOffset = 0;
constexpr std::uint32_t kOsIndicationsWidth = 1;

constexpr std::int32_t kSetupByte = 1;
constexpr std::int32_t kFastBootOffset = 1;
constexpr std::int32_t kBootModeAfterG3Offset = 3318;

// Every write, whatever its value, asks for setup on the next boot. The
// byte's other bits are written back as read: a byte that could not be
// read is not written, so that they are not lost, and a request that could
// not be delivered either way gives no status.
class C_ENTER_BIOS_SETTING_ITEM : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void SetItem(ITEM_STATUS *status) override {
    std::uint32_t indications = 0;
    if (!ReadFirmwareVariable(kOsIndicationsName, kGlobalVariableGuid, kOsIndicationsOffset,
                              kOsIndicationsWidth, &indications)) {
      return;
    }
    if (SetFirmwareVariable(kOsIndicationsName, kGlobalVariableGuid, kOsIndicationsOffset,
                            kOsIndicationsWidth, (indications & kByteMask) | kBootToFirmwareSetup) != 1) {
      return;
    }
    status->status = STS_SUCCESS;
  }
};

// Two labels for the two values of an item whose count is 2; change them together.
constexpr const char *kFastBootLabels[] = {"Disabled", "Auto"};
constexpr const char *kBootModeAfterG3Labels[] = {"Normal Boot", "Fast Boot"};

// The header has to come first, as it opens the chain. Its id works out as 0x10 << 24 | 0x000600A0
// = 0x100600A0, with the same top byte as the ids after it.
constexpr Step kBootSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kBootHeaderSlot, GroupHeader(kBootGroup, 0)),
    VisibleItem<C_ENTER_BIOS_SETTING_ITEM>(
        kEnterBiosSettingSlot, {.id = 0x10070002, .name = "Enter Bios Setting", .step = 1, .count = 2}),
    VisibleItem<C_SETUP_ITEM, kSetupByte, kFastBootOffset>(
        kFastBootSlot, {.id = 0x10080003, .name = "Fast Boot", .count = 2, .labels = kFastBootLabels}),
    VisibleItem<C_SETUP_ITEM, kSetupByte, kBootModeAfterG3Offset>(
        kBootModeAfterG3Slot,
        {.id = 0x10080004, .name = "Boot mode afer G3", .count = 2, .labels = kBootModeAfterG3Labels}),
};

}  // namespace

// A const at namespace scope is local to its file unless declared extern, and the chain order
// table refers to this one by name.
extern const Chain kBootChain = ChainOf(kBootSteps);
