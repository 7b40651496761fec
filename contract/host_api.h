// The records that Tavrin32 and the host library exchange, and the host's
// one export, Register.
#pragma once

#include <cstdint>

#include "contract/abi.h"

// Item identifier: group in bits 31..24, kind in 23..16, index in 15..0.
using ITEM_ID = std::uint32_t;

constexpr std::uint32_t ITEM_FLAG_READ_ONLY = 0x40000000;
constexpr std::uint32_t ITEM_FLAG_MONITOR = 0x20000000;
constexpr std::uint32_t ITEM_FLAG_ATTRIBUTE27 = 0x08000000;
constexpr std::uint32_t ITEM_FLAG_HIDDEN = 0x04000000;

// The item descriptor: ten 32-bit words, copied verbatim to the host. Words
// that an item does not use are 0.
struct ITEM_INFO {
  ITEM_ID id{};
  const char *name{};
  std::uint32_t flags{};
  std::int32_t default_value{};
  std::uint32_t minimum{};  // bits 23..0 lowest raw value (signed 24-bit), bits 31..24 display scale
  std::int32_t step{};
  std::int32_t count{};
  const char *const *labels{};
  std::int32_t low_limit{};
  std::int32_t high_limit{};
};

constexpr std::int32_t STS_NOT_SUPPORT = 0;
constexpr std::int32_t STS_SUCCESS = 1;
constexpr std::int32_t STS_NOT_IMPLEMENTED = 2;
constexpr std::int32_t STS_DEFAULT = 0x20;
constexpr std::int32_t STS_BUFFER_TOO_SMALL = 0x40;
constexpr std::int32_t STS_NOT_SET = -1;

constexpr std::uint32_t ITEM_REQ_SAVE = 0x1;
constexpr std::uint32_t ITEM_REQ_APPLY = 0x2;

// The host's record for one read or write: eight 32-bit words.
struct ITEM_STATUS {
  std::int32_t status{};
  std::uint32_t reserved1{};
  std::int32_t value{};
  std::uint32_t request{};
  std::uint32_t reserved4{};
  std::uint32_t reserved5{};
  std::uint32_t data_size{};
  std::uint32_t *data{};
};

// Tavrin32 is 32-bit on every platform; the race-checker build is its only
// 64-bit form and is never loaded by a real host.
static_assert(sizeof(void *) != 4 || sizeof(ITEM_INFO) == 40, "ITEM_INFO is ten 32-bit words");
static_assert(sizeof(void *) != 4 || sizeof(ITEM_STATUS) == 32, "ITEM_STATUS is eight 32-bit words");

using ITEM_DESCRIBE_FN = void(TAVRIN_STDCALL *)(ITEM_INFO *info);
using ITEM_ACCESS_FN = ITEM_STATUS *(TAVRIN_STDCALL *)(ITEM_STATUS *record);

extern "C" int TAVRIN_STDCALL Register(ITEM_DESCRIBE_FN describe, ITEM_ACCESS_FN read, ITEM_ACCESS_FN write);
