// The operations a host performs on the loaded catalogue, taken from the
// catalogue itself: every item's read, and for every item a host may
// change a write of a value in its range, in the shape the item takes it
// (a value word, a table of sub-values, the low-speed switch's bytes, a
// fan's source list, a core's ratio selected, staged and committed). A new
// item joins every test that walks these without a row of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "items/groups/fan_mode_items.h"
#include "items/groups/fan_source_items.h"
#include "tests/items/loaded_library.h"

namespace catalogue_operations {

constexpr std::size_t kBufferEntries = 64;
constexpr std::uint32_t kTerminator = 0xFFFFFFFF;
constexpr std::uint32_t kSaveAndApply = ITEM_REQ_SAVE | ITEM_REQ_APPLY;

// The adaptive voltages: a write is (sub-index, value) pairs, a read the
// table of sub-values, each seven words with its value in the second.
constexpr ITEM_ID kAdaptiveVoltageIds[] = {0x030D0012, 0x030D0022, 0x030D0023};
constexpr std::uint32_t kSubOffset = 0;
constexpr std::size_t kSubValueWords = 7;
constexpr std::size_t kSubValueWord = 1;
constexpr std::int32_t kSubOffsetSteps[] = {1, 2, 3};
// The multi-source switch's writes: the fan, its sources, the terminator;
// its read names the fan in the value word.
constexpr std::int32_t kSourceFan = 1;
constexpr std::uint32_t kTemperatureSources[][2] = {
    {0x06030012, 0x06030014}, {0x06030015, 0x06030012}, {0x06030014, 0x06030015}};
// A core's turbo ratio: the core selected, its ratio staged, then every
// core selected and the ratio item written again to commit.
struct RatioProtocol {
  ITEM_ID select;
  ITEM_ID ratio;
};
constexpr RatioProtocol kRatioProtocols[] = {{0x030600F0, 0x03060013}, {0x030600F5, 0x03060015}};
constexpr std::int32_t kRatioCore = 1;
constexpr std::int32_t kAllCores = 255;
// Steps from an item's current value to the values a write tries.
constexpr std::int32_t kValueSteps[] = {1, 2, -1};
constexpr std::int32_t kLowBits = 3;

// One call through the host: the value word, and the buffer the item is
// lent (a read gets kBufferEntries terminators when none is given).
struct ItemCall {
  std::size_t position;
  bool write;
  std::int32_t value = 0;
  std::vector<std::uint32_t> data;
  std::uint32_t request = kSaveAndApply;
};

// What the host does in one step of its own; its answer is the last call's.
struct Operation {
  std::string name;
  std::vector<ItemCall> calls;
};

inline host::Catalogue &catalogue() { return host::Catalogue::instance(); }

inline ITEM_STATUS Perform(const ItemCall &call, std::vector<std::uint32_t> &buffer) {
  buffer = call.data;
  if (buffer.empty()) buffer.assign(kBufferEntries, kTerminator);
  return call.write ? catalogue().write(call.position, call.value, call.request, buffer)
                    : catalogue().read(call.position, buffer);
}

inline ITEM_STATUS Perform(const Operation &operation) {
  std::vector<std::uint32_t> buffer;
  ITEM_STATUS answer{};
  for (const ItemCall &call : operation.calls) answer = Perform(call, buffer);
  return answer;
}

inline bool Contains(const auto &ids, ITEM_ID id) {
  for (const auto &entry : ids) {
    if (entry == id) return true;
  }
  return false;
}

inline std::string NameOf(std::size_t position) {
  const ITEM_INFO info = catalogue().describe(position);
  char id[16];
  std::snprintf(id, sizeof id, "%08X", info.id);
  return std::string(id) + (info.name == nullptr ? "" : std::string(" ") + info.name);
}

// The call that reads what a write of the item changed.
inline ItemCall ReadOf(std::size_t position) {
  const ITEM_ID id = catalogue().describe(position).id;
  return {position, false, id == kMultiSourceSwitchId ? kSourceFan : 0, {}, 0};
}

// What a read shows of the item's value: the value word, the sub-values of
// a table, the sources of a list.
inline std::vector<std::int32_t> Effect(std::size_t position) {
  const ITEM_ID id = catalogue().describe(position).id;
  std::vector<std::uint32_t> buffer;
  const ITEM_STATUS read = Perform(ReadOf(position), buffer);
  std::vector<std::int32_t> effect{read.status};
  if (Contains(kAdaptiveVoltageIds, id)) {
    for (std::size_t word = kSubValueWord; word + kSubValueWords <= read.data_size / 4 + kSubValueWord;
         word += kSubValueWords)
      effect.push_back(static_cast<std::int32_t>(buffer[word]));
  } else if (id == kMultiSourceSwitchId) {
    for (std::size_t entry = 0; entry < read.data_size / 4; ++entry)
      effect.push_back(static_cast<std::int32_t>(buffer[entry]));
  } else {
    effect.push_back(read.value);
  }
  return effect;
}

// The writes a host may make of the item, each of a value unlike the
// current one; none for an item that only reports.
inline std::vector<Operation> WritesOf(std::size_t position) {
  const ITEM_INFO info = catalogue().describe(position);
  const std::string name = NameOf(position);
  std::vector<Operation> writes;
  for (const RatioProtocol &protocol : kRatioProtocols) {
    if (info.id != protocol.ratio) continue;
    const std::size_t select = catalogue().position_of(protocol.select);
    const std::int32_t current = catalogue().read(position).value;
    for (const std::int32_t step : kValueSteps) {
      writes.push_back({name + " staged and committed, " + std::to_string(current + step),
                        {{select, true, kRatioCore, {}, 0},
                         {position, true, current + step, {}},
                         {select, true, kAllCores, {}, 0},
                         {position, true, 0, {}}}});
    }
    return writes;
  }
  if ((info.flags & (ITEM_FLAG_READ_ONLY | ITEM_FLAG_MONITOR)) != 0) return writes;
  if (Contains(kAdaptiveVoltageIds, info.id)) {
    const std::vector<std::int32_t> effect = Effect(position);
    const std::int32_t offset = effect.size() > 1 ? effect[1] : 0;
    for (const std::int32_t step : kSubOffsetSteps) {
      const auto value = static_cast<std::uint32_t>(offset + step);
      writes.push_back({name + " offset " + std::to_string(value),
                        {{position, true, 0, {kSubOffset, value, kTerminator, kTerminator}}}});
    }
  } else if (info.id == kMultiSourceSwitchId) {
    for (const auto &sources : kTemperatureSources) {
      writes.push_back({name + " fan 1 from " + std::to_string(sources[0] & 0xFF),
                        {{position, true, 0, {kSourceFan, sources[0], sources[1], kTerminator}}}});
    }
  } else if (info.id == kSysFanLowSpeedSwitchId || info.id == kAux1FanLowSpeedSwitchId) {
    // Switch and mode, one byte each in the buffer's first word.
    for (const std::uint32_t bytes : {0x0001u, 0x0100u, 0x0000u}) {
      writes.push_back(
          {name + " switch " + std::to_string(bytes & 0xFF) + " mode " + std::to_string(bytes >> 8),
           {{position, true, 0, {bytes, kTerminator}}}});
    }
  } else {
    // A value in the item's count when it gives one; else one that
    // differs from the current value in its low bits only.
    const std::int32_t current = catalogue().read(position).value;
    for (const std::int32_t step : kValueSteps) {
      const std::int32_t value = info.count > 1 ? ((current + step) % info.count + info.count) % info.count
                                                : current ^ (step & kLowBits);
      writes.push_back({name + " written " + std::to_string(value), {{position, true, value, {}}}});
    }
  }
  return writes;
}

// Every operation of the loaded catalogue: each item's read, then its writes.
inline std::vector<Operation> CatalogueOperations() {
  std::vector<Operation> operations;
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    operations.push_back({NameOf(position) + " read", {ReadOf(position)}});
    for (Operation &write : WritesOf(position)) operations.push_back(std::move(write));
  }
  return operations;
}

}  // namespace catalogue_operations
