// Group 0x0B: performance and power management: the processor's power
// settings, the PCI Express and DMI link power settings, the turbo profile,
// and two composite items, the power-save profile and the held performance
// value.
#include <atomic>

#include "items/core/byte_fields.h"
#include "items/core/group_header.h"
#include "items/core/item.h"
#include "items/core/item_references.h"
#include "items/core/trace.h"
#include "items/groups/chains.h"
#include "items/groups/graphics_flags.h"
#include "items/groups/internal_items.h"
#include "items/groups/item_slots.h"
#include "items/settings/variable_item.h"

namespace {

constexpr std::uint8_t kPowerGroup = 0x0B;
constexpr std::int32_t kByte = 1;

// The silicon setup variables.
constexpr char16_t kCpuSetupName[] = u"CpuSetup";
constexpr char16_t kPchSetupName[] = u"PchSetup";
constexpr char16_t kSaSetupName[] = u"SaSetup";
// {B08F97FF-E6E8-4193-A997-5E9E9B0ADB32}
constexpr FirmwareGuid kCpuSetupGuid =
    MakeFirmwareGuid(0xB08F97FF, 0xE6E8, 0x4193, {0xA9, 0x97, 0x5E, 0x9E, 0x9B, 0x0A, 0xDB, 0x32});
// {4570B7F1-ADE8-4943-8DC3-406472842384}
constexpr FirmwareGuid kPchSetupGuid =
    MakeFirmwareGuid(0x4570B7F1, 0xADE8, 0x4943, {0x8D, 0xC3, 0x40, 0x64, 0x72, 0x84, 0x23, 0x84});
// {72C5E28C-7783-43A1-8767-FAD73FCCAFA4}
constexpr FirmwareGuid kSaSetupGuid =
    MakeFirmwareGuid(0x72C5E28C, 0x7783, 0x43A1, {0x87, 0x67, 0xFA, 0xD7, 0x3F, 0xCC, 0xAF, 0xA4});

// Byte offsets of the settings.
constexpr std::int32_t kSpeedStepOffset = 10;           // "CpuSetup"
constexpr std::int32_t kCpuCStatesOffset = 21;          // "CpuSetup"
constexpr std::int32_t kPackageCStateLimitOffset = 76;  // "CpuSetup"
constexpr std::int32_t kPcieNativePowerOffset = 81;     // "Setup"
constexpr std::int32_t kNativeAspmOffset = 82;          // "Setup"
constexpr std::int32_t kPchDmiAspmOffset = 1304;        // "PchSetup"
constexpr std::int32_t kPchAspmOffset = 284;            // "PchSetup"
constexpr std::int32_t kHotPlug1Offset = 83;            // "PchSetup", one byte per port to 88
constexpr std::int32_t kDmiAspmOffset = 174;            // "SaSetup"
constexpr std::int32_t kDmiGen3AspmOffset = 173;        // "SaSetup"
constexpr std::int32_t kPegAspmOffset = 891;            // "SaSetup"
// "VARSTORE_OCMR_SETTINGS_NAME": the turbo profile and whether it is the default one.
constexpr std::int32_t kTurboProfileOffset = 48;
// Bytes 48 and 49 are written as a pair by C_TURBO_PROFILE::SetItem; 49 gets 1 when 48 gets 0.
constexpr std::int32_t kTurboProfileIsDefaultOffset = 49;

// Fixes the variable's name and GUID, so the constructor takes just the descriptor, width and
// offset that a table row supplies. Reading and writing are inherited from C_VARIABLE_ITEM.
class C_CPU_SETUP_ITEM : public C_VARIABLE_ITEM {
 public:
  C_CPU_SETUP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
      : C_VARIABLE_ITEM(descriptor, kCpuSetupName, kCpuSetupGuid, width, offset) {}
};

// As C_CPU_SETUP_ITEM, over "PchSetup". Offsets are relative to their own variable, so a row must
// pair an offset with the class for the variable it belongs to.
class C_PCH_SETUP_ITEM : public C_VARIABLE_ITEM {
 public:
  C_PCH_SETUP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
      : C_VARIABLE_ITEM(descriptor, kPchSetupName, kPchSetupGuid, width, offset) {}
};

class C_SA_SETUP_ITEM : public C_VARIABLE_ITEM {
 public:
  C_SA_SETUP_ITEM(const ITEM_INFO &descriptor, std::int32_t width, std::int32_t offset)
      : C_VARIABLE_ITEM(descriptor, kSaSetupName, kSaSetupGuid, width, offset) {}
};

// A byte the host keeps in the library; it starts at 0 on every load. Host
// threads may read and write it at once.
class C_SYSTEM_PERFORMANCE_ITEM : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void GetItem(ITEM_STATUS *status) override {
    status->value = held_.load(std::memory_order_relaxed);
    status->status = STS_SUCCESS;
  }
  void SetItem(ITEM_STATUS *status) override {
    held_.store(static_cast<std::uint8_t>(status->value & kByteMask), std::memory_order_relaxed);
    status->status = STS_SUCCESS;
  }

 private:
  std::atomic<std::uint8_t> held_ = 0;
};

constexpr std::int32_t kTurboProfileReading = 1;
// Limits a profile number to 0 to 15; 0x12 becomes 2.
constexpr std::int32_t kTurboProfileMask = 0xF;

// Stores the profile number and whether it is profile 0; always reads 1.
// Hidden when the graphics ratio is locked. A byte that could not be
// stored ends the write without a status, and the second is not written
// after a first that was not.
class C_TURBO_PROFILE : public C_ITEM {
 public:
  explicit C_TURBO_PROFILE(const ITEM_INFO &descriptor) : C_ITEM(descriptor) {
    Trace("C_TURBO_PROFILE::C_TURBO_PROFILE\n");
    if (GtRatioLocked == 1) {
      info_.flags |= ITEM_FLAG_HIDDEN;
    }
  }
  void GetItem(ITEM_STATUS *status) override {
    Trace("C_TURBO_PROFILE::GetItem\n");
    status->value = kTurboProfileReading;
    status->status = STS_SUCCESS;
  }
  void SetItem(ITEM_STATUS *status) override {
    Trace("C_TURBO_PROFILE::SetItem\n");
    if ((status->request & ITEM_REQ_SAVE) != 0) {
      status->value &= kTurboProfileMask;
      status->request |= ITEM_REQ_SAVE;
      if (!WriteThroughItem(kTurboProfileNumberSlot, status)) {
        return;
      }
      status->value = status->value == 0 ? 1 : 0;
      status->request |= ITEM_REQ_SAVE;
      if (!WriteThroughItem(kTurboProfileIsDefaultSlot, status)) {
        return;
      }
    }
    Trace("apply TURBO_PROFILE_SETTINGS Done\n");
    status->status = STS_SUCCESS;
  }
};

// The power-save profile: one setting code per item for "on" and for "off".
struct PowerSaveRow {
  // A slot rather than a pointer, so the table can be constexpr; ItemReference finds the item at
  // the time of the call.
  CatalogueSlot item;
  std::int32_t on;
  std::int32_t off;
};
// Rows are written in this order. Some carry one code for both directions: SpeedStep gets 1 and
// the six hot-plug settings get 0 either way, so turning the profile off does not restore what
// they held before. Off is also not uniformly 0; PCH ASPM goes from 2 to 4.
constexpr PowerSaveRow kPowerSaveProfile[] = {
    {kSpeedStepSlot, 1, 1},       {kCpuCStatesSlot, 1, 0xFF}, {kPackageCStateLimitSlot, 6, 0xFF},
    {kPcieNativePowerSlot, 1, 1}, {kNativeAspmSlot, 1, 0},    {kPchDmiAspmSlot, 2, 0},
    {kPchAspmSlot, 2, 4},         {kDmiAspmSlot, 2, 0},       {kDmiGen3AspmSlot, 2, 0},
    {kPegAspmSlot, 3, 0},         {kHotPlug1Slot, 0, 0},      {kHotPlug2Slot, 0, 0},
    {kHotPlug3Slot, 0, 0},        {kHotPlug4Slot, 0, 0},      {kHotPlug5Slot, 0, 0},
    {kHotPlug6Slot, 0, 0},
};
// The profile is on when both processor settings hold their "on" codes.
constexpr std::int32_t kCStatesOn = 1;
// Has to equal the "on" code of the package limit row, as kCStatesOn has to for the C-states row;
// otherwise GetItem would report 0 right after the profile was turned on.
constexpr std::int32_t kPackageLimitOn = 6;

// Stores the profile's codes one item after another; an item that could
// not store its code ends the write without a status, the items before it
// keeping theirs, so that the host knows to write the profile again.
class C_POWER_SAVE_C_STATE : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void GetItem(ITEM_STATUS *status) override {
    ITEM_STATUS cStates{};
    ITEM_STATUS packageLimit{};
    ItemReference(kCpuCStatesSlot)->GetItem(&cStates);
    ItemReference(kPackageCStateLimitSlot)->GetItem(&packageLimit);
    Trace("C_POWER_SAVE_C_STATE get =0x%X\n", packageLimit.value);
    status->value = packageLimit.value == kPackageLimitOn && cStates.value == kCStatesOn ? 1 : 0;
    status->status = STS_SUCCESS;
  }
  void SetItem(ITEM_STATUS *status) override {
    Trace("C_POWER_SAVE_C_STATE set =%d\n", status->value);
    ITEM_STATUS inner{};
    inner.request = ITEM_REQ_SAVE;
    for (const PowerSaveRow &row : kPowerSaveProfile) {
      inner.value = status->value != 0 ? row.on : row.off;
      if (!WriteThroughItem(row.item, &inner)) {
        return;
      }
    }
    status->status = STS_SUCCESS;
  }
};

template <class Item, std::int32_t Offset>
constexpr Step Setting(ItemSlot slot, ITEM_ID id, const char *name) {
  return VisibleItem<Item, kByte, Offset>(slot, {.id = id, .name = name});
}

// The composite items look up others by slot when they are called, not while they are built, so
// their position among the rows is not tied to the settings they use. Hot-plug ports 1 to 6 map to
// bytes 83 to 88, with one slot and one id per port.
constexpr Step kPowerSteps[] = {
    VisibleItem<C_CONSTANT_ITEM>(kPowerHeaderSlot, GroupHeader(kPowerGroup, 3)),
    InternalItem<C_OCMR_ITEM, kByte, kTurboProfileOffset>(kTurboProfileNumberSlot, 0x0B24FF00),
    InternalItem<C_OCMR_ITEM, kByte, kTurboProfileIsDefaultOffset>(kTurboProfileIsDefaultSlot, 0x0B24FF16),
    VisibleItem<C_SYSTEM_PERFORMANCE_ITEM>(
        kSystemPerformanceSlot,
        {.id = 0x0B060001, .name = "System Performance", .flags = ITEM_FLAG_ATTRIBUTE27}),
    VisibleItem<C_TURBO_PROFILE>(kTurboProfileSlot,
                                 {.id = 0x0B060024, .name = "Set Turbo Profile", .step = 1, .count = 3}),
    Setting<C_CPU_SETUP_ITEM, kSpeedStepOffset>(kSpeedStepSlot, 0x0B070060, "Intel(R) SpeedStep(tm)"),
    Setting<C_CPU_SETUP_ITEM, kCpuCStatesOffset>(kCpuCStatesSlot, 0x0B070061, "CPU C states"),
    Setting<C_CPU_SETUP_ITEM, kPackageCStateLimitOffset>(kPackageCStateLimitSlot, 0x0B070062,
                                                         "Package C State Limit"),
    Setting<C_SETUP_ITEM, kPcieNativePowerOffset>(kPcieNativePowerSlot, 0x0B070063,
                                                  "PCI Express Native Power Management"),
    Setting<C_SETUP_ITEM, kNativeAspmOffset>(kNativeAspmSlot, 0x0B070064, "Native ASPM"),
    Setting<C_PCH_SETUP_ITEM, kPchDmiAspmOffset>(kPchDmiAspmSlot, 0x0B070065, "PCH DMI ASPM"),
    Setting<C_PCH_SETUP_ITEM, kPchAspmOffset>(kPchAspmSlot, 0x0B070066, "ASPM"),
    Setting<C_SA_SETUP_ITEM, kDmiAspmOffset>(kDmiAspmSlot, 0x0B070067, "DMI ASPM"),
    Setting<C_SA_SETUP_ITEM, kDmiGen3AspmOffset>(kDmiGen3AspmSlot, 0x0B070068, "DMI Gen3 ASPM"),
    Setting<C_SA_SETUP_ITEM, kPegAspmOffset>(kPegAspmSlot, 0x0B070069, "PEG - ASPM"),
    Setting<C_PCH_SETUP_ITEM, kHotPlug1Offset + 0>(kHotPlug1Slot, 0x0B070070, "Hot Plug 1"),
    Setting<C_PCH_SETUP_ITEM, kHotPlug1Offset + 1>(kHotPlug2Slot, 0x0B070071, "Hot Plug 2"),
    Setting<C_PCH_SETUP_ITEM, kHotPlug1Offset + 2>(kHotPlug3Slot, 0x0B070072, "Hot Plug 3"),
    Setting<C_PCH_SETUP_ITEM, kHotPlug1Offset + 3>(kHotPlug4Slot, 0x0B070073, "Hot Plug 4"),
    Setting<C_PCH_SETUP_ITEM, kHotPlug1Offset + 4>(kHotPlug5Slot, 0x0B070074, "Hot Plug 5"),
    Setting<C_PCH_SETUP_ITEM, kHotPlug1Offset + 5>(kHotPlug6Slot, 0x0B070075, "Hot Plug 6"),
    VisibleItem<C_POWER_SAVE_C_STATE>(
        kPowerSaveCStateSlot,
        {.id = 0x0B060055, .name = "Set Power Save C-state", .flags = ITEM_FLAG_ATTRIBUTE27}),
};

}  // namespace

extern const Chain kPowerChain = ChainOf(kPowerSteps);
