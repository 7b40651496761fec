// One record's bytes as the recording file holds them: little-endian
// fields appended in order, then closed with its CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "recorder/recording_format.h"

namespace recorder {

class RecordWriter {
 public:
  RecordWriter(std::uint32_t number, RecordKind kind);

  RecordWriter &u8(std::uint8_t value);
  RecordWriter &u16(std::uint16_t value);
  RecordWriter &u32(std::uint32_t value);
  RecordWriter &u64(std::uint64_t value);
  RecordWriter &i32(int value) { return u32(static_cast<std::uint32_t>(value)); }
  // A pointer or handle as a 64-bit word, whatever the process's word size.
  RecordWriter &pointer(const void *value) { return u64(reinterpret_cast<std::uintptr_t>(value)); }
  // Its length u32, then its bytes.
  RecordWriter &text(std::string_view text);
  // The bytes as runs: a repeated byte longer than a few as one run, the
  // rest as they are, after their total length.
  RecordWriter &byte_block(std::span<const std::uint8_t> bytes);

  // The record, its payload's length and CRC filled in.
  const std::vector<std::uint8_t> &finish();

 private:
  void literal_run(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> bytes_;
};

// The CRC-32 (IEEE 802.3, as zlib computes it) of the bytes.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace recorder
