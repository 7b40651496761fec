#include "items/groups/adaptive_voltage_items.h"

#include <cstring>

#include "items/core/spin_guard.h"
#include "items/core/trace.h"
#include "items/groups/internal_items.h"
#include "items/groups/item_slots.h"
#include "items/platform/msr_access.h"
#include "items/platform/processor_msrs.h"

// One voltage's domain, the sub-value ranges it offers and how a sub-value
// maps to its V/F settings. Offsets read as millivolts above offsetBias
// below 0; targets as millivolts above targetBase, 0 meaning no target.
struct InternalVoltageDomain {
  ITEM_ID id;
  std::uint8_t domain;
  std::int32_t offsetBias;
  std::int32_t targetBase;
  // Indexed by kSubOffset, kSubTarget and kSubMode, so each row must list its ranges in that
  // order.
  struct Range {
    std::int32_t defaultValue;
    std::uint32_t minimum;
    std::int32_t count;
  } ranges[kSubItemCount];
  // Has to consume exactly two 32-bit arguments, the two words of a pair.
  const char *pairTrace;
};

namespace {

constexpr std::int32_t kSignedOffsetBias = 999;
constexpr std::uint32_t kLowestSignedOffset = 0xFFFC19;  // -999 in the signed 24-bit form
constexpr std::int32_t kCoreTargetBase = 250;
constexpr std::int32_t kUncoreTargetBase = 700;

constexpr const char *kPairTrace = "*ptr  : 0x%X, *(ptr + 1)  : 0x%X\n";
constexpr const char *kSystemAgentPairTrace = "*ptr  : 0x%X, *(ptr + 1) : 0x%X\n";

constexpr InternalVoltageDomain kDomains[] = {
    {kCpuCoreVoltageAdaptiveId,
     OC_DOMAIN_CORE,
     kSignedOffsetBias,
     kCoreTargetBase,
     {{0, kLowestSignedOffset, 1999}, {750, 250, 1671}, {0, 0, 2}},
     kPairTrace},
    {kCpuSystemAgentVoltageAdaptiveId,
     OC_DOMAIN_SYSTEM_AGENT,
     0,
     kUncoreTargetBase,
     {{0, 0, 1000}, {300, 700, 901}, {0, 0, 2}},
     kSystemAgentPairTrace},
    {kCpuL2VoltageAdaptiveId,
     OC_DOMAIN_L2,
     kSignedOffsetBias,
     kUncoreTargetBase,
     {{0, kLowestSignedOffset, 1999}, {750, 700, 1101}, {0, 0, 2}},
     kPairTrace},
};

constexpr std::uint32_t kSubFlags = ITEM_FLAG_ATTRIBUTE27;
constexpr std::int32_t kSubStep = 1;

// The voltage mode byte values under which the core voltage is not offered.
constexpr std::int32_t kCoreVoltageModeHidden1 = 1;
constexpr std::int32_t kCoreVoltageModeHidden2 = 2;

constexpr std::uint8_t kModeByteMask = 0xFF;
// Two words per pair, the stride for stepping through the host's buffer, which is addressed in
// 32-bit words.
constexpr std::uint32_t kPairWords = sizeof(SUB_ITEM_VALUE) / sizeof(std::uint32_t);

// The result points into the constant table above, so an item can keep it for its whole life.
const InternalVoltageDomain *DomainOf(ITEM_ID id) {
  for (const InternalVoltageDomain &domain : kDomains) {
    if (domain.id == id) {
      return &domain;
    }
  }
  return nullptr;
}

bool Hidden(ITEM_ID id) {
  if (id == kCpuCoreVoltageAdaptiveId) {
    const std::int32_t mode = InternalItemValue(kVoltageModeSlot);
    return mode == kCoreVoltageModeHidden1 || mode == kCoreVoltageModeHidden2;
  }
  if (id == kCpuL2VoltageAdaptiveId) {
    return InternalItemValue(kEfficientCoreCountSlot) == 0;
  }
  return false;
}

// A null buffer holds nothing, whatever its size word says.
std::uint32_t BufferBytes(const ITEM_STATUS *status) {
  return status->data == nullptr ? 0 : status->data_size;
}

bool ReadSettings(std::uint8_t domain, VF_ITEM *item) {
  *item = VF_ITEM{};
  // The cleared request carries only the domain number into the mailbox. Success is judged from
  // the call's status and the completion code together.
  item->DomainId = domain;
  std::uint32_t completion = 0;
  const std::uint32_t status = ReadVfItem(item, &completion);
  return OcMailboxSucceeded(status, &completion);
}

// The four settings' trace lines, for the settings as read and as to be written.
struct SettingsTrace {
  const char *mode;
  const char *target;
  const char *ratio;
  const char *offset;
};

constexpr SettingsTrace kCurrentSettingsTrace = {"CurrentVfItem.VfSettings.VoltageTargetMode  = 0x%X\n",
                                                 "CurrentVfItem.VfSettings.VoltageTarget  = 0x%X\n",
                                                 "CurrentVfItem.VfSettings.MaxOcRatio  = 0x%X\n",
                                                 "CurrentVfItem.VfSettings.VoltageOffset  = 0x%X\n"};
constexpr SettingsTrace kNewSettingsTrace = {
    "VfItem.VfSettings.VoltageTargetMode  = 0x%X\n", "VfItem.VfSettings.VoltageTarget  = 0x%X\n",
    "VfItem.VfSettings.MaxOcRatio  = 0x%X\n", "VfItem.VfSettings.VoltageOffset  = 0x%X\n"};

// The offset is traced sign-extended.
void TraceSettings(const SettingsTrace &lines, const VF_SETTINGS &settings) {
  Trace(lines.mode, settings.VoltageTargetMode);
  Trace(lines.target, settings.VoltageTarget);
  Trace(lines.ratio, settings.MaxOcRatio);
  Trace(lines.offset, static_cast<std::int32_t>(settings.VoltageOffset));
}

}  // namespace

C_GROUP3_CPU_INTERNAL_VOLTAGE::C_GROUP3_CPU_INTERNAL_VOLTAGE(const ITEM_INFO &descriptor)
    : C_ITEM(descriptor), domain_(DomainOf(descriptor.id)), table_{} {
  if (domain_ != nullptr) {
    for (std::uint32_t sub = 0; sub < kSubItemCount; ++sub) {
      const InternalVoltageDomain::Range &range = domain_->ranges[sub];
      table_.SubItems[sub] = {sub, 0, kSubFlags, range.defaultValue, range.minimum, kSubStep, range.count};
    }
  }
  // Set for an unknown id as well, so the table has its end mark in every case.
  table_.Terminator = kSubItemEnd;
  if (Hidden(descriptor.id)) {
    info_.flags |= ITEM_FLAG_HIDDEN;
  }
}

void C_GROUP3_CPU_INTERNAL_VOLTAGE::GetItem(ITEM_STATUS *status) {
  if (domain_ == nullptr) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  GetInternalVoltage(status);
  Trace("C_GROUP3_CPU_INTERNAL_VOLTAGE::GetItem case 0x%08X\n", info_.id);
}

void C_GROUP3_CPU_INTERNAL_VOLTAGE::SetItem(ITEM_STATUS *status) {
  if (domain_ == nullptr) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  SetInternalVoltage(status);
  Trace("C_GROUP3_CPU_INTERNAL_VOLTAGE::SetItem case 0x%08X\n", info_.id);
}

void C_GROUP3_CPU_INTERNAL_VOLTAGE::GetInternalVoltage(ITEM_STATUS *status) {
  Trace("C_GROUP3_CPU_INTERNAL_VOLTAGE::GetInternalVoltage\n");
  VF_ITEM item;
  if (!ReadSettings(domain_->domain, &item)) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  {
    SpinGuard guard(tableGuard_);
    Refresh(item.VfSettings);
    if (BufferBytes(status) < sizeof table_) {
      status->status = STS_BUFFER_TOO_SMALL;
    } else {
      std::memcpy(status->data, &table_, sizeof table_);
      status->data_size = sizeof table_;
      status->status = STS_SUCCESS;
    }
  }
  TraceSettings(kCurrentSettingsTrace, item.VfSettings);
}

void C_GROUP3_CPU_INTERNAL_VOLTAGE::SetInternalVoltage(ITEM_STATUS *status) {
  Trace("C_GROUP3_CPU_INTERNAL_VOLTAGE::SetInternalVoltage\n");
  std::uint32_t completion = 0;
  GLOBAL_CONFIG config{};
  // This step has no part in the answer: if the configuration cannot be read, the bit stays as it
  // is and the voltage write goes on.
  if (OcMailboxSucceeded(ReadGlobalConfig(&config, &completion), &completion)) {
    config.ConfigBit3 = 0;
    WriteGlobalConfig(config, &completion);
  }
  VF_ITEM item;
  if (!ReadSettings(domain_->domain, &item)) {
    status->status = STS_NOT_SUPPORT;
    return;
  }
  // Whole pairs only: the walk ends at the terminator or at the buffer's end.
  const std::uint32_t pairs = BufferBytes(status) / sizeof(SUB_ITEM_VALUE);
  // A buffer of 20 bytes holds two pairs, and its last 4 bytes are not read. Pairs are applied in
  // order, so a later pair for the same sub-index wins. With no pairs the walk changes nothing.
  for (std::uint32_t pair = 0; pair < pairs; ++pair) {
    const std::uint32_t *words = status->data + pair * kPairWords;
    if (words[0] == kSubItemEnd) {
      break;
    }
    Trace(domain_->pairTrace, words[0], words[1]);
    Apply({words[0], static_cast<std::int32_t>(words[1])}, &item.VfSettings);
  }
  item.Param2 = 0;
  TraceSettings(kNewSettingsTrace, item.VfSettings);
  // Tested after the whole list has been applied, because mode and target may come in either
  // order. With mode 0 on a processor that is not fully unlocked, the target is dropped; the trace
  // above still shows it as requested.
  if (!FullyUnlocked(ReadMsr(kFlexRatioMsr)) && item.VfSettings.VoltageTargetMode == 0) {
    item.VfSettings.VoltageTarget = 0;
  }
  const std::uint32_t written = WriteVfItem(item, &completion);
  status->status = OcMailboxSucceeded(written, &completion) ? STS_SUCCESS : STS_NOT_SUPPORT;
}

// For the core domain an offset of -50 becomes -50 + 999 = 949, and a target of 1250 becomes 1250
// - 250 = 1000. A target at or below the base reads as 0, the value for no target.
void C_GROUP3_CPU_INTERNAL_VOLTAGE::Refresh(const VF_SETTINGS &settings) {
  const std::int32_t target = settings.VoltageTarget;
  table_.SubItems[kSubOffset].SubValue = settings.VoltageOffset + domain_->offsetBias;
  table_.SubItems[kSubTarget].SubValue = target > domain_->targetBase ? target - domain_->targetBase : 0;
  table_.SubItems[kSubMode].SubValue = settings.VoltageTargetMode;
}

void C_GROUP3_CPU_INTERNAL_VOLTAGE::Apply(const SUB_ITEM_VALUE &pair, VF_SETTINGS *settings) const {
  switch (pair.SubIndex) {
    // The host's word is any 32 bits: the sums wrap as the 16-bit fields do.
    case kSubOffset:
      settings->VoltageOffset = static_cast<std::int16_t>(static_cast<std::uint32_t>(pair.Value) -
                                                          static_cast<std::uint32_t>(domain_->offsetBias));
      break;
    case kSubTarget:
      settings->VoltageTarget =
          static_cast<std::uint16_t>(pair.Value != 0 ? static_cast<std::uint32_t>(pair.Value) +
                                                           static_cast<std::uint32_t>(domain_->targetBase)
                                                     : 0);
      break;
    case kSubMode:
      settings->VoltageTargetMode = static_cast<std::uint8_t>(pair.Value & kModeByteMask);
      break;
    default:
      break;
  }
}
