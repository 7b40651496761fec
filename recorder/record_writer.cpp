#include "recorder/record_writer.h"

namespace recorder {
namespace {

// A repeated byte shorter than this is cheaper kept among its neighbours.
constexpr std::size_t kShortestRepeatedRun = 8;
constexpr std::size_t kPayloadLengthOffset = 4 + 2;
constexpr std::uint32_t kCrcPolynomial = 0xEDB88320u;

std::size_t repeated_length(std::span<const std::uint8_t> bytes, std::size_t from) {
  std::size_t end = from + 1;
  while (end < bytes.size() && bytes[end] == bytes[from] && end - from < kRunLengthMask) ++end;
  return end - from;
}

}  // namespace

RecordWriter::RecordWriter(std::uint32_t number, RecordKind kind) {
  u32(number);
  u16(static_cast<std::uint16_t>(kind));
  u32(0);
}

RecordWriter &RecordWriter::u8(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

RecordWriter &RecordWriter::u16(std::uint16_t value) {
  u8(static_cast<std::uint8_t>(value));
  return u8(static_cast<std::uint8_t>(value >> 8));
}

RecordWriter &RecordWriter::u32(std::uint32_t value) {
  u16(static_cast<std::uint16_t>(value));
  return u16(static_cast<std::uint16_t>(value >> 16));
}

RecordWriter &RecordWriter::u64(std::uint64_t value) {
  u32(static_cast<std::uint32_t>(value));
  return u32(static_cast<std::uint32_t>(value >> 32));
}

RecordWriter &RecordWriter::text(std::string_view text) {
  u32(static_cast<std::uint32_t>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

void RecordWriter::literal_run(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  u32(static_cast<std::uint32_t>(bytes.size()));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

RecordWriter &RecordWriter::byte_block(std::span<const std::uint8_t> bytes) {
  u32(static_cast<std::uint32_t>(bytes.size()));
  std::size_t literal_from = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t repeated = repeated_length(bytes, at);
    if (repeated < kShortestRepeatedRun) {
      at += repeated;
      continue;
    }
    literal_run(bytes.subspan(literal_from, at - literal_from));
    u32(kRepeatedRun | static_cast<std::uint32_t>(repeated));
    u8(bytes[at]);
    at += repeated;
    literal_from = at;
  }
  literal_run(bytes.subspan(literal_from));
  return *this;
}

const std::vector<std::uint8_t> &RecordWriter::finish() {
  const auto payload = static_cast<std::uint32_t>(bytes_.size() - kRecordHeaderSize);
  for (std::size_t byte = 0; byte < 4; ++byte) {
    bytes_[kPayloadLengthOffset + byte] = static_cast<std::uint8_t>(payload >> (8 * byte));
  }
  u32(crc32(bytes_));
  return bytes_;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (kCrcPolynomial & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace recorder
