// The request records the firmware shares with a library: each has a
// packed struct of its layout. The firmware reads a record's bytes into its
// struct and writes its answer into the bytes themselves, field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace sim {

// The record whose bytes start the span.
template <typename Record>
requires std::is_trivially_copyable_v<Record> Record record_of(std::span<const std::uint8_t> bytes) {
  Record record;
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

}  // namespace sim
