// The nameless constant item that opens an item group's chain.
#pragma once

#include <cstdint>

#include "contract/host_api.h"

constexpr ITEM_ID kGroupHeaderIdLow = 0x000600A0;
constexpr unsigned kGroupShift = 24;

constexpr ITEM_INFO GroupHeader(std::uint8_t group, std::int32_t constant) {
  return {.id = (ITEM_ID{group} << kGroupShift) | kGroupHeaderIdLow,
          .flags = ITEM_FLAG_READ_ONLY,
          .default_value = constant};
}
