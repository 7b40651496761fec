// The fans' temperature sources: the multi-source switch, which keeps each
// fan's list of source readings and programs the fan's hardware-monitor
// bank with their codes, the sixteen lists it keeps, and the GPU
// temperature feed, itself one of the sources.
#pragma once

#include <cstdint>

#include "contract/item_ids.h"
#include "items/core/item.h"

constexpr ITEM_ID kFirstFanSourceListId = 0x04070080;

constexpr std::uint8_t kFanSourceLists = 16;
// A list entry that names no source, and the end of a list in a host buffer.
constexpr std::int32_t kNoSource = -1;
// A fan source code that no reading has.
constexpr std::uint8_t kUnmappedSource = 0xFF;

// The code a fan's source register takes for the reading; alternate banks
// code the GPU-side readings differently.
std::uint8_t GetFanSourceCode(std::int32_t source, bool alternate);

// Programs one fan's bank: source kNoSource selects the multi-source form
// with source1..source3 (source3 0 for none), any other source is the only one.
void BreezoMultiSourceSelection(std::int32_t source, std::uint8_t fan, std::int32_t source1,
                                std::int32_t source2, std::int32_t source3);

// One fan's list of sources, in memory only.
class C_FAN_SOURCE_LIST : public C_ITEM {
 public:
  explicit C_FAN_SOURCE_LIST(const ITEM_INFO &descriptor);
  void GetItem(ITEM_STATUS *status) override;
  void SetItem(ITEM_STATUS *status) override;

  // Index i is below kFanSourceLists.
  void SetSourceCnt(std::uint8_t count);
  void SetSource(std::uint8_t i, std::int32_t source);
  std::uint8_t GetSourceCnt() const;
  std::int32_t GetSource(std::uint8_t i) const;

 private:
  std::uint8_t SourceCount = 0;
  std::int32_t Sources[kFanSourceLists];
};

class C_FAN_MULTI_SOURCE_SWITCH : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  // value: the fan number; data receives its sources and the terminator.
  void GetItem(ITEM_STATUS *status) override;
  // data: the fan number, its source ids, the terminator.
  void SetItem(ITEM_STATUS *status) override;
};

// Feeds the low byte of the value to the hardware monitor as the GPU's temperature.
class C_GPU_TEMPERATURE_ITEM : public C_ITEM {
 public:
  using C_ITEM::C_ITEM;
  void SetItem(ITEM_STATUS *status) override;
};
