#include "items/groups/core_ratio_items.h"

#include <atomic>

#include "contract/driver.h"
#include "items/core/byte_fields.h"
#include "items/core/item_references.h"
#include "items/core/spin_guard.h"
#include "items/core/trace.h"
#include "items/groups/graphics_flags.h"
#include "items/groups/internal_items.h"
#include "items/groups/item_slots.h"
#include "items/platform/msr_access.h"
#include "items/platform/oc_mailbox.h"
#include "items/platform/pci_config.h"
#include "items/platform/physical_access.h"
#include "items/platform/processor_msrs.h"

std::uint8_t IgdEnabled = 0;
// Stays 1 until the graphics constructor finds that the domain's ratio can be changed; its early
// return for another vendor leaves it at 1.
std::uint8_t GtRatioLocked = 1;

namespace {

constexpr std::uint8_t kLowestRingRatio = 8;
// CPUID leaf 6, thermal and power management.
constexpr std::uint32_t kThermalPowerLeaf = 6;
constexpr std::uint32_t kTurboAvailable = 1u << 1;  // EAX

// The graphics ratio bytes of the processor.
constexpr std::uint32_t kGraphicsRatioLimitAddress = 0xFEDC5994;
constexpr std::uint32_t kGraphicsRatioCapabilityAddress = 0xFEDC5998;
constexpr std::uint8_t kNoGraphicsRatioLimit = 0xFF;
// Graphics values count from ratio 1.
constexpr std::int32_t kGraphicsRatioBase = 1;

// Per-core staging.
constexpr std::uint8_t kCoreSlots = 8;
// Lies outside the core indexes 0 to 7, so it cannot be taken for a core.
constexpr std::uint8_t kCommitAllCores = 255;
// The ratio mode byte once per-core ratios are saved.
constexpr std::int32_t kPerCoreRatioMode = 2;

// The ratio staging state; its guard is held only while it is touched.
std::atomic_flag g_ratioStagingGuard = ATOMIC_FLAG_INIT;
std::uint8_t CoreSelectCount[2];  // by CoreKind, limited to kCoreSlots
// In all four arrays a 0 means that nothing is staged for the core, and a commit skips it. A
// commit does not clear the entries, so the next one handles them again.
std::uint8_t PCoreApplyRatio[kCoreSlots];
std::uint8_t PCoreSaveRatio[kCoreSlots];
std::uint8_t ECoreApplyRatio[kCoreSlots];
std::uint8_t ECoreSaveRatio[kCoreSlots];

// Wraps the array so that it can be returned by value.
struct StagedRatios {
  std::uint8_t ratio[kCoreSlots];
};

// Copies the ratios out under the guard, so a commit can do its register and settings work on the
// copy after the guard is released.
StagedRatios Snapshot(const std::uint8_t (&ratios)[kCoreSlots]) {
  StagedRatios staged{};
  SpinGuard guard(g_ratioStagingGuard);
  for (std::uint8_t i = 0; i < kCoreSlots; ++i) {
    staged.ratio[i] = ratios[i];
  }
  return staged;
}

// Byte 1 of 0x3032 is 0x30. The index must stay below 8, because shifting a 64-bit value by 64 or
// more is undefined.
std::uint8_t MsrByte(std::uint64_t value, std::uint8_t index) {
  return static_cast<std::uint8_t>(value >> (index * kBitsPerByte) & kByteMask);
}

// Putting 0x28 into byte 1 of 0x3032 gives 0x2832. Mask and byte are widened to 64 bits before the
// shift, which reaches 56 for core 7.
std::uint64_t ReplaceMsrByte(std::uint64_t value, std::uint8_t index, std::uint8_t byte) {
  const unsigned shift = index * kBitsPerByte;
  return (value & ~(std::uint64_t{kByteMask} << shift)) | std::uint64_t{byte} << shift;
}

bool TurboAvailable() {
  std::uint32_t regs[4] = {};
  Xelt_ReadCPUID(kThermalPowerLeaf, 0, regs);
  return (regs[0] & kTurboAvailable) != 0;
}

// A count that would be 0 or negative is reported as 1.
std::int32_t RatioCount(std::uint32_t maximum, std::uint32_t minimum) {
  // Both ends count, so 40 and 8 give 33 values. The subtraction is signed so that a maximum below
  // the minimum, such as 5 against 8, gives -2 and not a huge number.
  const std::int32_t count = static_cast<std::int32_t>(maximum) - static_cast<std::int32_t>(minimum) + 1;
  return count > 0 ? count : 1;
}

// Relies on the slots for cores 0 to 7 following one another in the catalogue.
ItemSlot CoreSlot(CatalogueSlot first, std::uint8_t core) { return static_cast<ItemSlot>(first + core); }

// The default ratios fall in with the performance cores, so they share that kind's core selection.
CoreKind KindOf(TurboRatioKind kind) {
  return kind == kEfficientRatios ? kEfficientCores : kPerformanceCores;
}

ItemSlot SelectSlot(CoreKind kind) {
  return kind == kPerformanceCores ? kPerformanceCoreSelectSlot : kEfficientCoreSelectSlot;
}

std::uint32_t TurboLimitMsr(CoreKind kind) {
  return kind == kPerformanceCores ? kPerformanceTurboLimitMsr : kEfficientTurboLimitMsr;
}

// Returns the shared array itself, not a copy, so its elements may be touched only under the
// staging guard.
std::uint8_t (&ApplyRatios(CoreKind kind))[kCoreSlots] {
  return kind == kPerformanceCores ? PCoreApplyRatio : ECoreApplyRatio;
}

std::uint8_t (&SaveRatios(CoreKind kind))[kCoreSlots] {
  return kind == kPerformanceCores ? PCoreSaveRatio : ECoreSaveRatio;
}

ItemSlot SavedRatioSlot(CoreKind kind, std::uint8_t core) {
  return CoreSlot(kind == kPerformanceCores ? kSavedPerformanceRatio0Slot : kSavedEfficientRatio0Slot, core);
}

ItemSlot RatioModeSlot(CoreKind kind) {
  return kind == kPerformanceCores ? kPerformanceRatioModeSlot : kEfficientRatioModeSlot;
}

void TraceGraphicsFailure() { Trace("C_GROUP3_CPU_INTERNAL_VOLTAGE::GetInternalVoltage, STS_NOT_SUPPORT\n"); }

// Folds the call's status and the completion code into one result, so callers need a single
// comparison.
std::uint32_t ReadAvxOffsetWord(std::uint32_t *data) {
  std::uint32_t completion = 0;
  *data = 0;
  const std::uint32_t status = OcMailboxRead(kReadAvxRatioOffset, data, &completion);
  return OcMailboxSucceeded(status, &completion) ? kStatusSuccess : kStatusDeviceError;
}

}  // namespace

C_CORE_SELECT_ITEM::C_CORE_SELECT_ITEM(const ITEM_INFO &descriptor, CoreKind kind) : C_ITEM(descriptor) {
  const std::int32_t cores =
      InternalItemValue(kind == kPerformanceCores ? kPerformanceCoreCountSlot : kEfficientCoreCountSlot);
  info_.count = cores;
  SpinGuard guard(g_ratioStagingGuard);
  // The item's own count keeps the full number of cores, while this one is limited to the size of
  // the staging arrays: 16 cores are stored here as 8.
  CoreSelectCount[kind] = static_cast<std::uint8_t>(cores > kCoreSlots ? kCoreSlots : cores);
}

void C_CORE_SELECT_ITEM::GetItem(ITEM_STATUS *status) {
  {
    SpinGuard guard(g_ratioStagingGuard);
    status->value = Selection;
  }
  status->status = STS_SUCCESS;
}

void C_CORE_SELECT_ITEM::SetItem(ITEM_STATUS *status) {
  {
    SpinGuard guard(g_ratioStagingGuard);
    // Takes the low byte of any value. A turbo ratio write later decides what it means: 0 to 7 is
    // a core, 255 is a commit and the rest answer STS_NOT_SUPPORT.
    Selection = static_cast<std::uint8_t>(status->value & kByteMask);
  }
  status->status = STS_SUCCESS;
}

C_TURBO_RATIO_ITEM::C_TURBO_RATIO_ITEM(const ITEM_INFO &descriptor, TurboRatioKind kind)
    : C_ITEM(descriptor), kind_(kind) {
  // The default ratios keep the minimum and count from their descriptor.
  if (kind_ != kDefaultPerformanceRatios) {
    ComputeMinimumAndCount();
  }
}

// Works out the item's range and whether it can be written. Three checks can each make it
// read-only, and none of them takes the flag back. If the capability cannot be read, the minimum
// is already set but the count stays as the descriptor gave it.
void C_TURBO_RATIO_ITEM::ComputeMinimumAndCount() {
  const std::uint64_t platformInfo = ReadMsr(kPlatformInfoMsr);
  const std::uint64_t flexRatio = ReadMsr(kFlexRatioMsr);
  const std::uint32_t fallback =
      kind_ == kPerformanceRatios
          ? static_cast<std::uint32_t>(platformInfo >> kMaxNonTurboRatioShift & kByteMask)
          : static_cast<std::uint32_t>(InternalItemValue(kEfficientMinRatioSlot)) & kByteMask;
  std::uint32_t minimum = fallback;
  // Without programmable limits the fallback stays the minimum: the maximum non-turbo ratio for
  // performance cores, an internal item's value for efficient ones.
  if ((platformInfo & kTurboRatioLimitsProgrammable) == 0) {
    info_.flags |= ITEM_FLAG_READ_ONLY;
  } else {
    const auto flex = static_cast<std::uint32_t>(flexRatio >> kFlexRatioShift & kByteMask);
    // The flex ratio replaces the fallback only while turbo is enabled and the field is not 0.
    if ((ReadMsr(kMiscEnableMsr) & kTurboDisabled) == 0 && flex != 0) {
      minimum = flex;
    }
  }
  info_.minimum = minimum;
  if (!TurboAvailable()) {
    info_.flags |= ITEM_FLAG_READ_ONLY;
  }
  OC_CAPABILITY capability{};
  capability.DomainId = OC_DOMAIN_CORE;
  std::uint32_t completion = 0;
  if (!OcMailboxSucceeded(ReadOcCapability(&capability, &completion), &completion)) {
    return;
  }
  if (capability.RatioOcSupported == 0) {
    info_.flags |= ITEM_FLAG_READ_ONLY;
  }
  // A fully unlocked processor may go up to the limit the mailbox reports; otherwise core 0's
  // present turbo limit is the ceiling. A maximum of 57 over a minimum of 8 gives 50 values.
  const std::uint32_t maximum = FullyUnlocked(flexRatio) ? capability.MaxOcRatioLimit
                                                         : MsrByte(ReadMsr(TurboLimitMsr(KindOf(kind_))), 0);
  info_.count = RatioCount(maximum, minimum);
}

std::uint8_t C_TURBO_RATIO_ITEM::SelectedCore() const {
  return static_cast<std::uint8_t>(InternalItemValue(SelectSlot(KindOf(kind_))) & kByteMask);
}

void C_TURBO_RATIO_ITEM::GetItem(ITEM_STATUS *status) {
  const std::uint8_t core = SelectedCore();
  if (core < kCoreSlots) {
    // While turbo is disabled the value is 0, whatever the limit register holds.
    if ((ReadMsr(kMiscEnableMsr) & kTurboDisabled) != 0) {
      status->value = 0;
    } else {
      const std::uint32_t ratio =
          kind_ == kDefaultPerformanceRatios
              ? static_cast<std::uint32_t>(InternalItemValue(CoreSlot(kDefaultPerformanceRatio0Slot, core))) &
                    kByteMask
              : MsrByte(ReadMsr(TurboLimitMsr(KindOf(kind_))), core);
      // A ratio of 52 over a minimum of 8 reads as 44. Both operands are unsigned, so a ratio
      // below the minimum must be caught here or the difference would wrap.
      status->value = ratio > info_.minimum ? static_cast<std::int32_t>(ratio - info_.minimum) : 0;
    }
  }
  Trace("C_TURBO_RATIO_ITEM::GetItem  = 0x%X\n", status->value);
  status->status = STS_SUCCESS;
}

// The default ratios are the firmware's: a write answers nothing.
void C_TURBO_RATIO_ITEM::SetItem(ITEM_STATUS *status) {
  if (kind_ == kDefaultPerformanceRatios) {
    return;
  }
  Trace("C_TURBO_RATIO_ITEM::SetItem  = 0x%X\n", status->value);
  const std::uint8_t core = SelectedCore();
  status->status = STS_SUCCESS;
  if ((status->request & ITEM_REQ_APPLY) != 0) {
    if (core == kCommitAllCores) {
      if (TakeSavePending()) {
        // The pending saved ratios go to their settings, not to the hardware.
        status->request = ITEM_REQ_SAVE;
        CommitSaved(status);
      } else if (!CommitToHardware(status)) {
        return;
      }
    } else if (core < kCoreSlots) {
      Stage(core, status->value, false);
    } else {
      status->status = STS_NOT_SUPPORT;
    }
    SetSavePending(false);
  } else if ((status->request & ITEM_REQ_SAVE) != 0) {
    if (core == kCommitAllCores) {
      CommitSaved(status);
      CommitModeByte();
    } else if (core < kCoreSlots) {
      Stage(core, status->value, true);
    } else {
      status->status = STS_NOT_SUPPORT;
    }
    SetSavePending(true);
  }
}

// Reverses the read: a value of 44 with a minimum of 8 is staged as ratio 52. The save flag picks
// the array, so ratios staged for apply and for save do not overwrite each other.
void C_TURBO_RATIO_ITEM::Stage(std::uint8_t core, std::int32_t value, bool save) {
  const auto ratio =
      static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) + info_.minimum) & kByteMask);
  SpinGuard guard(g_ratioStagingGuard);
  (save ? SaveRatios(KindOf(kind_)) : ApplyRatios(KindOf(kind_)))[core] = ratio;
}

// Each staged saved ratio goes to its settings byte through the caller's
// record, whose request carries ITEM_REQ_SAVE.
void C_TURBO_RATIO_ITEM::CommitSaved(ITEM_STATUS *status) const {
  const CoreKind kind = KindOf(kind_);
  const StagedRatios saved = Snapshot(SaveRatios(kind));
  for (std::uint8_t core = 0; core < kCoreSlots; ++core) {
    if (saved.ratio[core] != 0) {
      status->value = saved.ratio[core];
      ItemReference(SavedRatioSlot(kind, core))->SetItem(status);
    }
  }
}

void C_TURBO_RATIO_ITEM::CommitModeByte() const {
  C_ITEM *mode = ItemReference(RatioModeSlot(KindOf(kind_)));
  // Uses a record of its own, so the caller's value and status are not disturbed.
  ITEM_STATUS record{};
  mode->GetItem(&record);
  record.request = ITEM_REQ_SAVE;
  record.value = kPerCoreRatioMode;
  mode->SetItem(&record);
}

// Programs every staged ratio into the turbo limits; for performance cores
// on a fully unlocked processor, the largest of them also becomes the core
// domain's maximum overclocking ratio. False when the mailbox failed.
bool C_TURBO_RATIO_ITEM::CommitToHardware(ITEM_STATUS *status) {
  const CoreKind kind = KindOf(kind_);
  const StagedRatios staged = Snapshot(ApplyRatios(kind));
  std::uint8_t cores = 0;
  {
    SpinGuard guard(g_ratioStagingGuard);
    cores = CoreSelectCount[kind];
  }
  // The register is read first so that a core with nothing staged keeps its limit: with 0x35
  // staged for core 1 alone, low bytes of 0x3232 become 0x3532.
  std::uint64_t limits = ReadMsr(TurboLimitMsr(kind));
  for (std::uint8_t core = 0; core < kCoreSlots; ++core) {
    if (staged.ratio[core] != 0) {
      limits = ReplaceMsrByte(limits, core, staged.ratio[core]);
    }
  }
  WriteMsr(TurboLimitMsr(kind), limits);
  if (kind == kEfficientCores) {
    return true;
  }
  std::uint8_t highest = 0;
  // Looks only at cores the processor has, while the register loop above visits all eight entries.
  for (std::uint8_t core = 0; core < cores; ++core) {
    highest = staged.ratio[core] > highest ? staged.ratio[core] : highest;
  }
  if (!FullyUnlocked(ReadMsr(kFlexRatioMsr))) {
    return true;
  }
  return SetMaxOcRatio(highest, status);
}

// The settings are read first so that the voltage fields go back unchanged beside the new ratio.
// The status is written only on failure.
bool C_TURBO_RATIO_ITEM::SetMaxOcRatio(std::uint8_t ratio, ITEM_STATUS *status) {
  VF_ITEM item{};
  item.DomainId = OC_DOMAIN_CORE;
  std::uint32_t completion = 0;
  if (!OcMailboxSucceeded(ReadVfItem(&item, &completion), &completion)) {
    status->status = STS_NOT_SUPPORT;
    return false;
  }
  item.VfSettings.MaxOcRatio = ratio;
  Trace("VfItem.VfSettings.VoltageTargetMode  = 0x%X\n", item.VfSettings.VoltageTargetMode);
  Trace("VfItem.VfSettings.VoltageTarget  = 0x%X\n", item.VfSettings.VoltageTarget);
  Trace("VfItem.VfSettings.MaxOcRatio  = 0x%X\n", item.VfSettings.MaxOcRatio);
  Trace("VfItem.VfSettings.VoltageOffset  = 0x%X\n", item.VfSettings.VoltageOffset);
  if (!OcMailboxSucceeded(WriteVfItem(item, &completion), &completion)) {
    status->status = STS_NOT_SUPPORT;
    return false;
  }
  return true;
}

// Only looks at the flag; SetItem clears it after the commit.
bool C_TURBO_RATIO_ITEM::TakeSavePending() {
  SpinGuard guard(g_ratioStagingGuard);
  return SavePending != 0;
}

void C_TURBO_RATIO_ITEM::SetSavePending(bool pending) {
  SpinGuard guard(g_ratioStagingGuard);
  SavePending = pending ? 1 : 0;
}

C_RING_RATIO_ITEM::C_RING_RATIO_ITEM(const ITEM_INFO &descriptor) : C_ITEM(descriptor) {
  Trace("C_RING_RATIO_ITEM::Constructor Start...\n");
  OC_CAPABILITY capability{};
  capability.DomainId = OC_DOMAIN_RING;
  std::uint32_t completion = 0;
  ReadOcCapability(&capability, &completion);
  // The capability starts zeroed, so if the read fills nothing in, the ratio counts as unsupported
  // and the item is hidden.
  if (capability.RatioOcSupported == 0) {
    info_.flags |= ITEM_FLAG_HIDDEN;
    return;
  }
  info_.minimum = kLowestRingRatio;
  // The ceiling is the mailbox's limit on a fully unlocked processor and the present maximum ring
  // ratio on others.
  const std::uint32_t maximum =
      FullyUnlocked(ReadMsr(kFlexRatioMsr))
          ? capability.MaxOcRatioLimit
          : static_cast<std::uint32_t>(ReadMsr(kRingRatioLimitMsr) & kRingRatioMask);
  info_.count = RatioCount(maximum, info_.minimum);
  Trace("C_RING_RATIO_ITEM::Constructor End...\n");
}

// A ring ratio of 45 reads as 45 - 8 = 37.
void C_RING_RATIO_ITEM::GetItem(ITEM_STATUS *status) {
  status->value = static_cast<std::int32_t>(ReadMsr(kRingRatioLimitMsr) & kRingRatioMask) -
                  static_cast<std::int32_t>(info_.minimum);
  status->status = STS_SUCCESS;
}

// Both ring ratio limits and the ring domain's maximum overclocking ratio
// take the ratio; the completion codes are not examined.
void C_RING_RATIO_ITEM::SetItem(ITEM_STATUS *status) {
  // A value of 37 gives ratio 45, or 0x2D. The mask of both fields is 0x7F7F and the new bits are
  // 0x2D2D, so the register's other bits keep their state.
  const auto ratio =
      static_cast<std::uint8_t>((static_cast<std::uint32_t>(status->value) + info_.minimum) & kByteMask);
  const std::uint64_t fields = kRingRatioMask | kRingRatioMask << kMinRingRatioShift;
  const std::uint64_t both = (ratio & kRingRatioMask) | (ratio & kRingRatioMask) << kMinRingRatioShift;
  WriteMsr(kRingRatioLimitMsr, (ReadMsr(kRingRatioLimitMsr) & ~fields) | both);
  VF_ITEM item{};
  item.DomainId = OC_DOMAIN_RING;
  std::uint32_t completion = 0;
  // The limit register has already been written here, so STS_NOT_SUPPORT from this point on does
  // not mean that nothing changed.
  if (ReadVfItem(&item, &completion) != kStatusSuccess) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  item.VfSettings.MaxOcRatio = ratio;
  status->status = WriteVfItem(item, &completion) != kStatusSuccess ? STS_NOT_SUPPORT : STS_SUCCESS;
}

GT_RATIO_ITEM::GT_RATIO_ITEM(const ITEM_INFO &descriptor) : C_ITEM(descriptor) {
  Trace("GT_RATIO_ITEM::Constructor Start...\n");
  IsIgdEnabled(&IgdEnabled);
  std::uint16_t vendor = 0;
  ReadIgdVendorId(&vendor);
  // The vendor starts at 0, so a read that finds no device hides the item as another vendor's
  // would.
  if (vendor != kIntelVendorId) {
    info_.flags |= ITEM_FLAG_HIDDEN;
    return;
  }
  std::uint8_t capabilityRatio = 0;
  ReadPhysByte(kGraphicsRatioCapabilityAddress, &capabilityRatio);
  // A capability byte of 24 gives a default of 23, as value 0 stands for ratio 1.
  info_.default_value = capabilityRatio - kGraphicsRatioBase;
  OC_CAPABILITY capability{};
  capability.DomainId = OC_DOMAIN_GRAPHICS;
  std::uint32_t completion = 0;
  ReadOcCapability(&capability, &completion);
  if (capability.RatioOcSupported == 0) {
    info_.flags |= ITEM_FLAG_READ_ONLY;
    GtRatioLocked = 1;
  } else {
    // Counting from ratio 1, the maximum ratio is also the number of values: with 60, values 0 to
    // 59 stand for ratios 1 to 60.
    info_.count = capability.MaxOcRatioLimit;
    GtRatioLocked = 0;
  }
  Trace("GT_RATIO_ITEM::Constructor End...\n");
}

// The graphics domain's maximum overclocking ratio; while it is 0, the
// ratio limit byte, and without a limit the capability byte.
void GT_RATIO_ITEM::GetItem(ITEM_STATUS *status) {
  VF_ITEM item{};
  item.DomainId = OC_DOMAIN_GRAPHICS;
  std::uint32_t completion = 0;
  if (!OcMailboxSucceeded(ReadVfItem(&item, &completion), &completion)) {
    TraceGraphicsFailure();
    status->status = STS_NOT_SUPPORT;
    return;
  }
  std::uint8_t ratio = item.VfSettings.MaxOcRatio;
  if (ratio == 0) {
    ReadPhysByte(kGraphicsRatioLimitAddress, &ratio);
    if (ratio == kNoGraphicsRatioLimit) {
      ReadPhysByte(kGraphicsRatioCapabilityAddress, &ratio);
    }
  }
  Trace("pStatus->value = %d \n", ratio);
  status->value = ratio - kGraphicsRatioBase;
  status->status = STS_SUCCESS;
}

// The ratio goes to the graphics domain and the ratio limit byte, and to
// the settings byte when the host asks to save it.
// The ratio is programmed first, then stored: a ratio that could not be
// stored stays programmed and gives no status.
void GT_RATIO_ITEM::SetItem(ITEM_STATUS *status) {
  const auto ratio =
      static_cast<std::uint8_t>((static_cast<std::uint32_t>(status->value) + kGraphicsRatioBase) & kByteMask);
  VF_ITEM item{};
  item.DomainId = OC_DOMAIN_GRAPHICS;
  std::uint32_t completion = 0;
  if (!OcMailboxSucceeded(ReadVfItem(&item, &completion), &completion)) {
    TraceGraphicsFailure();
    status->status = STS_NOT_SUPPORT;
    return;
  }
  item.VfSettings.MaxOcRatio = ratio;
  if (!OcMailboxSucceeded(WriteVfItem(item, &completion), &completion)) {
    TraceGraphicsFailure();
    status->status = STS_NOT_SUPPORT;
    return;
  }
  WritePhysByte(kGraphicsRatioLimitAddress, ratio);
  status->request |= ITEM_REQ_APPLY;
  status->value = ratio;
  const bool stored = WriteThroughItem(kSavedGraphicsRatioSlot, status);
  status->value = status->value - kGraphicsRatioBase;
  if (!stored) {
    return;
  }
  Trace("pStatus->value = %X \n", status->value);
  status->status = STS_SUCCESS;
}

C_AVX_OFFSET_ITEM::C_AVX_OFFSET_ITEM(const ITEM_INFO &descriptor) : C_ITEM(descriptor) {
  std::uint32_t data = 0;
  // If the mailbox read fails, the descriptor's own default stays.
  if (ReadAvxOffsetWord(&data) == kStatusSuccess) {
    info_.default_value = static_cast<std::int32_t>(data >> kAvxOffsetShift & kAvxOffsetMask);
  }
}

// A failed mailbox read answers STS_NOT_SUPPORT and leaves the value as it was.
void C_AVX_OFFSET_ITEM::GetItem(ITEM_STATUS *status) {
  Trace("C_AVX_OFFSET_ITEM::GetItem\n");
  std::uint32_t data = 0;
  if (ReadAvxOffsetWord(&data) != kStatusSuccess) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  status->value = static_cast<std::int32_t>(data >> kAvxOffsetShift & kAvxOffsetMask);
  status->status = STS_SUCCESS;
}

// Changes the offset in the word the processor answered and writes the word
// back; either transaction failing answers STS_NOT_SUPPORT.
void C_AVX_OFFSET_ITEM::SetItem(ITEM_STATUS *status) {
  Trace("C_AVX_OFFSET_ITEM::SetItem\n");
  std::uint32_t data = 0;
  if (ReadAvxOffsetWord(&data) != kStatusSuccess) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  // Only bits 9..5 change: an offset of 3 put into the word 0x400 gives 0x400 | 3 << 5 = 0x460. A
  // value above 31 is cut to its low five bits.
  data = (data & ~(kAvxOffsetMask << kAvxOffsetShift)) |
         (static_cast<std::uint32_t>(status->value) & kAvxOffsetMask) << kAvxOffsetShift;
  std::uint32_t completion = 0;
  const std::uint32_t written = OcMailboxWrite(kWriteAvxRatioOffset, data, &completion);
  status->status = OcMailboxSucceeded(written, &completion) ? STS_SUCCESS : STS_NOT_SUPPORT;
}
