// The processor's ratio items of group 0x03: the per-core turbo ratios,
// reached through a core-select item and changed in two steps (stage each
// core, then commit all of them with the selection kCommitAllCores), the
// cache ratio, the graphics ratio and the AVX ratio offset.
#pragma once

#include <cstdint>

#include "items/core/item.h"

enum CoreKind : std::uint8_t { kPerformanceCores, kEfficientCores };

enum TurboRatioKind : std::uint8_t {
  kDefaultPerformanceRatios,  // the firmware's default ratio of each performance core; read only
  kPerformanceRatios,
  kEfficientRatios,
};

// Selects the core that its turbo ratio item reads and stages.
class C_CORE_SELECT_ITEM : public C_ITEM {
 public:
  C_CORE_SELECT_ITEM(const ITEM_INFO &descriptor, CoreKind kind);
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

 private:
  std::uint8_t Selection = 0;
};

class C_TURBO_RATIO_ITEM : public C_ITEM {
 public:
  C_TURBO_RATIO_ITEM(const ITEM_INFO &descriptor, TurboRatioKind kind);
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

 private:
  void ComputeMinimumAndCount();
  std::uint8_t SelectedCore() const;
  void Stage(std::uint8_t core, std::int32_t value, bool save);
  void CommitSaved(ITEM_STATUS *status) const;
  void CommitModeByte() const;
  bool CommitToHardware(ITEM_STATUS *status);
  bool SetMaxOcRatio(std::uint8_t ratio, ITEM_STATUS *status);
  bool TakeSavePending();
  void SetSavePending(bool pending);

  TurboRatioKind kind_;
  std::uint8_t SavePending = 0;
};

class C_RING_RATIO_ITEM : public C_ITEM {
 public:
  explicit C_RING_RATIO_ITEM(const ITEM_INFO &descriptor);
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;
};

class GT_RATIO_ITEM : public C_ITEM {
 public:
  explicit GT_RATIO_ITEM(const ITEM_INFO &descriptor);
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;
};

class C_AVX_OFFSET_ITEM : public C_ITEM {
 public:
  explicit C_AVX_OFFSET_ITEM(const ITEM_INFO &descriptor);
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;
};
