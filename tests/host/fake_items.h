// Three items that register themselves straight through Register, as an
// item library would: a nameless constant, a named constant and a list
// setting that keeps what is written to it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "contract/host_api.h"

namespace fake {

constexpr std::size_t kNameless = 0;
constexpr std::size_t kItemFlag = 1;
constexpr std::size_t kCoreMode = 2;

constexpr std::int32_t kItemFlagValue = 64;

extern const std::array<ITEM_INFO, 3> kDescriptors;

// What the list setting has seen written.
struct SettingState {
  std::atomic<std::int32_t> value;
  std::atomic<std::uint32_t> request;
  std::atomic<int> writes;
};
extern SettingState core_mode;

// Empties the catalogue, resets the setting to its default and registers the
// three items in the order of kDescriptors.
void register_items();

}  // namespace fake
