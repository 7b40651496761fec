// Initializer chains: each item group's catalogue is a table of steps, one
// per item, run in order while the library loads.
#pragma once

#include <cstdint>
#include <new>

#include "contract/host_api.h"
#include "items/core/arena.h"
#include "items/core/item_references.h"

class C_ITEM;

using ConstructItemFn = C_ITEM *(*)(void *block, const ITEM_INFO &descriptor);

enum class StepKind : std::uint8_t {
  kVisible,   // traced, described and registered unless its constructor hides it
  kInternal,  // built for other items to use; no trace, no registration
};

struct Step {
  StepKind kind;
  ItemSlot slot;
  ITEM_INFO descriptor;
  std::uint32_t size;
  ConstructItemFn construct;
};

struct Chain {
  const Step *steps;
  std::uint32_t length;
};

template <class Item, auto... Arguments>
C_ITEM *ConstructItem(void *block, const ITEM_INFO &descriptor) {
  return new (block) Item(descriptor, Arguments...);
}

// A visible item: its literal descriptor, its class and the class's
// constructor arguments.
template <class Item, auto... Arguments>
constexpr Step VisibleItem(ItemSlot slot, const ITEM_INFO &descriptor) {
  static_assert(alignof(Item) <= kItemBlockAlignment);
  return {StepKind::kVisible, slot, descriptor, sizeof(Item), &ConstructItem<Item, Arguments...>};
}

// An internal item: its descriptor carries only the id.
template <class Item, auto... Arguments>
constexpr Step InternalItem(ItemSlot slot, ITEM_ID id) {
  static_assert(alignof(Item) <= kItemBlockAlignment);
  return {StepKind::kInternal, slot, ITEM_INFO{.id = id}, sizeof(Item), &ConstructItem<Item, Arguments...>};
}

template <std::uint32_t Length>
constexpr Chain ChainOf(const Step (&steps)[Length]) {
  return {steps, Length};
}

constexpr Chain kEmptyChain{nullptr, 0};

// Runs one step and returns its successor, or null after the chain's last step.
const Step *RunStep(const Chain &chain, const Step *step);
void RunChain(const Chain &chain);
