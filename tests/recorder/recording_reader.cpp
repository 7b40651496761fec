#include "tests/recorder/recording_reader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "recorder/record_writer.h"

namespace recorder_test {
namespace {

constexpr std::size_t kFileHeaderSize = sizeof(recorder::kMagic) + 4 + 4;

std::uint32_t little_u32(const std::vector<std::uint8_t> &bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

}  // namespace

std::uint64_t Fields::take(int bytes) {
  if (payload_.size() - at_ < static_cast<std::size_t>(bytes))
    throw std::runtime_error("field past the payload");
  std::uint64_t value = 0;
  for (int byte = 0; byte < bytes; ++byte) value |= std::uint64_t{payload_[at_++]} << (8 * byte);
  return value;
}

std::vector<std::uint8_t> Fields::byte_block() {
  const std::uint32_t length = u32();
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < length) {
    const std::uint32_t run = u32();
    const std::uint32_t count = run & recorder::kRunLengthMask;
    if (count == 0 || count > length - bytes.size()) throw std::runtime_error("run past the block");
    if (run & recorder::kRepeatedRun) {
      bytes.insert(bytes.end(), count, u8());
    } else {
      for (std::uint32_t byte = 0; byte < count; ++byte) bytes.push_back(u8());
    }
  }
  return bytes;
}

Recording read_recording(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < kFileHeaderSize ||
      std::memcmp(bytes.data(), recorder::kMagic, sizeof recorder::kMagic) != 0)
    throw std::runtime_error("not a recording");
  Recording recording{little_u32(bytes, 8), little_u32(bytes, 12), {}};
  std::size_t at = kFileHeaderSize;
  while (at < bytes.size()) {
    const std::string where = "record " + std::to_string(recording.records.size());
    const std::size_t left = bytes.size() - at;
    if (left < recorder::kRecordHeaderSize + recorder::kRecordTrailerSize)
      throw std::runtime_error(where + ": cut");
    const std::uint32_t payload = little_u32(bytes, at + 6);
    if (payload > left - recorder::kRecordHeaderSize - recorder::kRecordTrailerSize)
      throw std::runtime_error(where + ": longer than the file");
    const std::size_t crc_at = at + recorder::kRecordHeaderSize + payload;
    const std::span<const std::uint8_t> covered(bytes.data() + at, crc_at - at);
    if (recorder::crc32(covered) != little_u32(bytes, crc_at)) throw std::runtime_error(where + ": damaged");
    Record record{little_u32(bytes, at),
                  static_cast<recorder::RecordKind>(bytes[at + 4] | (bytes[at + 5] << 8)),
                  {bytes.begin() + static_cast<std::ptrdiff_t>(at + recorder::kRecordHeaderSize),
                   bytes.begin() + static_cast<std::ptrdiff_t>(crc_at)}};
    if (record.number != recording.records.size()) throw std::runtime_error(where + ": numbered wrong");
    recording.records.push_back(std::move(record));
    at = crc_at + recorder::kRecordTrailerSize;
  }
  return recording;
}

MappingBytes mapping_bytes(const Record &record) {
  Fields fields(record.payload);
  MappingBytes bytes{
      static_cast<recorder::BytesMoment>(fields.u8()), fields.u64(), fields.u64(), fields.u32(), {}, {}};
  if (bytes.moment == recorder::BytesMoment::kMapped) {
    bytes.whole = fields.byte_block();
  } else {
    for (std::uint32_t count = fields.u32(); count > 0; --count) {
      const std::uint32_t offset = fields.u32();
      bytes.runs.emplace_back(offset, fields.byte_block());
    }
  }
  return bytes;
}

void MappedMemory::apply(const MappingBytes &bytes) {
  if (bytes.moment == recorder::BytesMoment::kMapped) {
    mappings_[bytes.handle] = bytes.whole;
    return;
  }
  std::vector<std::uint8_t> &held = mappings_.at(bytes.handle);
  for (const auto &[offset, run] : bytes.runs) {
    if (offset > held.size() || run.size() > held.size() - offset)
      throw std::runtime_error("run past the mapping");
    std::copy(run.begin(), run.end(), held.begin() + offset);
  }
}

}  // namespace recorder_test
