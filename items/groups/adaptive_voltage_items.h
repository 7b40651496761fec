// The adaptive voltages of the core, system-agent and L2 domains. Each is a
// compound item: its value is a table of three sub-values (voltage offset,
// voltage target, voltage mode), each with its own range, which a read
// copies into the host's buffer and a write takes from the host as a list
// of (sub-index, value) pairs. Both go to the domain's V/F settings in the
// overclocking mailbox; nothing is stored in a firmware variable.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "items/core/item.h"
#include "items/platform/oc_mailbox.h"

constexpr ITEM_ID kCpuCoreVoltageAdaptiveId = 0x030D0012;
constexpr ITEM_ID kCpuSystemAgentVoltageAdaptiveId = 0x030D0022;
constexpr ITEM_ID kCpuL2VoltageAdaptiveId = 0x030D0023;

// One sub-value, as the host receives it.
struct SUB_ITEM_INFO {
  std::uint32_t SubIndex;
  std::int32_t SubValue;
  std::uint32_t SubFlags;
  std::int32_t SubDefault;
  std::uint32_t SubMinimum;  // signed 24-bit, as an item's minimum word
  std::int32_t SubStep;
  std::int32_t SubCount;
};
static_assert(sizeof(SUB_ITEM_INFO) == 28);
static_assert(offsetof(SUB_ITEM_INFO, SubIndex) == 0);
static_assert(offsetof(SUB_ITEM_INFO, SubValue) == 4);
static_assert(offsetof(SUB_ITEM_INFO, SubFlags) == 8);
static_assert(offsetof(SUB_ITEM_INFO, SubDefault) == 12);
static_assert(offsetof(SUB_ITEM_INFO, SubMinimum) == 16);
static_assert(offsetof(SUB_ITEM_INFO, SubStep) == 20);
static_assert(offsetof(SUB_ITEM_INFO, SubCount) == 24);

// One (sub-index, value) pair of a write; a SubIndex of kSubItemEnd ends the list.
struct SUB_ITEM_VALUE {
  std::uint32_t SubIndex;
  std::int32_t Value;
};
static_assert(sizeof(SUB_ITEM_VALUE) == 8);

constexpr std::uint32_t kSubItemEnd = 0xFFFFFFFF;

constexpr std::uint32_t kSubOffset = 0;
constexpr std::uint32_t kSubTarget = 1;
constexpr std::uint32_t kSubMode = 2;
constexpr std::uint32_t kSubItemCount = 3;

// The sub-values followed by the terminator: what a read hands the host.
struct SUB_ITEM_TABLE {
  SUB_ITEM_INFO SubItems[kSubItemCount];
  std::uint32_t Terminator;
};
static_assert(sizeof(SUB_ITEM_TABLE) == 88);
static_assert(offsetof(SUB_ITEM_TABLE, Terminator) == 84);

struct InternalVoltageDomain;

// The core item hides itself when the voltage mode byte of the overclocking
// settings is 1 or 2, the L2 item when the processor has no efficient cores.
class C_GROUP3_CPU_INTERNAL_VOLTAGE : public C_ITEM {
 public:
  explicit C_GROUP3_CPU_INTERNAL_VOLTAGE(const ITEM_INFO &descriptor);

  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

 private:
  void GetInternalVoltage(ITEM_STATUS *status);
  void SetInternalVoltage(ITEM_STATUS *status);
  void Refresh(const VF_SETTINGS &settings);
  void Apply(const SUB_ITEM_VALUE &pair, VF_SETTINGS *settings) const;

  // Null for an ITEM_ID that is not one of the three voltages.
  const InternalVoltageDomain *domain_;
  // Held from refreshing the table to copying it out, so that two host
  // threads reading at once never see a table mixed from two reads.
  std::atomic_flag tableGuard_;
  SUB_ITEM_TABLE table_;
};
