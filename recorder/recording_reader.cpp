#include "recorder/recording_reader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "recorder/record_writer.h"

namespace recorder {
namespace {

constexpr std::size_t kFileHeaderSize = sizeof(kMagic) + 4 + 4;
// The largest range the board maps, its PCI configuration window: no
// recorded block of bytes is longer.
constexpr std::uint32_t kLongestBlock = 256u << 20;

std::uint32_t little_u32(const std::vector<std::uint8_t> &bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

// The payload's length of each kind of fixed size; 0 for the two kinds
// whose payload is decoded to be checked.
std::uint32_t fixed_payload_size(RecordKind kind) {
  switch (kind) {
    case RecordKind::kPortRead:
    case RecordKind::kPortWrite:
      return 2 + 1 + 4 + 4;
    case RecordKind::kSmiWrite:
      return 2 + 1 + 4 + 7 * 4 + 4;
    case RecordKind::kMsrRead:
    case RecordKind::kMsrWrite:
      return 4 + 4 + 4 + 4;
    case RecordKind::kCpuid:
      return 4 + 4 + 4 * 4 + 4;
    case RecordKind::kMap:
      return 8 + 4 + 8 + 8;
    case RecordKind::kUnmap:
      return 8 + 8 + 4;
    case RecordKind::kAllocate:
      return 4 + 8 + 8;
    case RecordKind::kFree:
      return 8 + 4;
    case RecordKind::kProgressCall:
      return 8;
    case RecordKind::kMappingBytes:
    case RecordKind::kProgram:
      return 0;
  }
  return 0;
}

bool is_known(std::uint16_t kind) {
  return kind >= static_cast<std::uint16_t>(RecordKind::kPortRead) &&
         kind <= static_cast<std::uint16_t>(RecordKind::kProgram);
}

// Throws RecordingError when the payload is not one of its kind.
void check_payload(const Record &record) {
  const std::uint32_t fixed = fixed_payload_size(record.kind);
  if (fixed != 0) {
    if (record.payload.size() != fixed)
      throw RecordingError("a payload of " + std::to_string(record.payload.size()) + " bytes, not " +
                           std::to_string(fixed));
    return;
  }
  if (record.kind == RecordKind::kProgram) {
    program_arguments(record);
    return;
  }
  mapping_bytes(record);
}

}  // namespace

std::uint64_t Fields::take(int bytes) {
  if (payload_.size() - at_ < static_cast<std::size_t>(bytes))
    throw RecordingError("a field past the payload");
  std::uint64_t value = 0;
  for (int byte = 0; byte < bytes; ++byte) value |= std::uint64_t{payload_[at_++]} << (8 * byte);
  return value;
}

std::vector<std::uint8_t> Fields::byte_block() {
  const std::uint32_t length = u32();
  if (length > kLongestBlock) throw RecordingError("a block of " + std::to_string(length) + " bytes");
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < length) {
    const std::uint32_t run = u32();
    const std::uint32_t count = run & kRunLengthMask;
    if (count == 0 || count > length - bytes.size()) throw RecordingError("a run past its block");
    if (run & kRepeatedRun) {
      bytes.insert(bytes.end(), count, u8());
    } else {
      if (payload_.size() - at_ < count) throw RecordingError("a run past the payload");
      bytes.insert(bytes.end(), payload_.begin() + static_cast<std::ptrdiff_t>(at_),
                   payload_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
      at_ += count;
    }
  }
  return bytes;
}

std::string Fields::text() {
  const std::uint32_t length = u32();
  if (payload_.size() - at_ < length) throw RecordingError("a text past the payload");
  std::string text(payload_.begin() + static_cast<std::ptrdiff_t>(at_),
                   payload_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
  at_ += length;
  return text;
}

Recording parse_recording(const std::vector<std::uint8_t> &bytes) {
  if (bytes.size() < kFileHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw RecordingError("not a recording: it does not start with the recording header");
  Recording recording{little_u32(bytes, 8), little_u32(bytes, 12), {}};
  if (recording.version != kFormatVersion)
    throw RecordingError("a recording of format version " + std::to_string(recording.version) + ", not " +
                         std::to_string(kFormatVersion));
  if (recording.physical_address_size != 4 && recording.physical_address_size != 8)
    throw RecordingError("a recording of " + std::to_string(recording.physical_address_size) +
                         "-byte physical addresses, not 4 or 8");
  std::size_t at = kFileHeaderSize;
  while (at < bytes.size()) {
    const std::string where = "record " + std::to_string(recording.records.size()) + ": ";
    const std::size_t left = bytes.size() - at;
    if (left < kRecordHeaderSize + kRecordTrailerSize)
      throw RecordingError(where + "cut short: " + std::to_string(left) + " bytes where a record takes " +
                           std::to_string(kRecordHeaderSize + kRecordTrailerSize) + " at least");
    const std::uint32_t payload = little_u32(bytes, at + 6);
    if (payload > left - kRecordHeaderSize - kRecordTrailerSize)
      throw RecordingError(where + "cut short: its payload of " + std::to_string(payload) +
                           " bytes runs past the file's end");
    const std::size_t crc_at = at + kRecordHeaderSize + payload;
    const std::span<const std::uint8_t> covered(bytes.data() + at, crc_at - at);
    if (crc32(covered) != little_u32(bytes, crc_at)) throw RecordingError(where + "damaged: its CRC differs");
    const std::uint32_t number = little_u32(bytes, at);
    if (number != recording.records.size())
      throw RecordingError(where + "numbered " + std::to_string(number) + " instead");
    const auto kind = static_cast<std::uint16_t>(bytes[at + 4] | (bytes[at + 5] << 8));
    if (!is_known(kind)) throw RecordingError(where + "of unknown kind " + std::to_string(kind));
    Record record{number,
                  static_cast<RecordKind>(kind),
                  {bytes.begin() + static_cast<std::ptrdiff_t>(at + kRecordHeaderSize),
                   bytes.begin() + static_cast<std::ptrdiff_t>(crc_at)}};
    try {
      check_payload(record);
    } catch (const RecordingError &error) {
      throw RecordingError(where + "not a record of its kind " + std::to_string(kind) + ": " + error.what());
    }
    recording.records.push_back(std::move(record));
    at = crc_at + kRecordTrailerSize;
  }
  return recording;
}

Recording read_recording(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RecordingError("cannot be read");
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) throw RecordingError("cannot be read");
  return parse_recording(bytes);
}

MappingBytes mapping_bytes(const Record &record) {
  Fields fields(record.payload);
  const std::uint8_t moment = fields.u8();
  if (moment > static_cast<std::uint8_t>(BytesMoment::kAfterSmi))
    throw RecordingError("a mapping's bytes at moment " + std::to_string(moment));
  MappingBytes bytes{static_cast<BytesMoment>(moment), fields.u64(), fields.u64(), fields.u32(), {}, {}};
  if (bytes.moment == BytesMoment::kMapped) {
    bytes.whole = fields.byte_block();
    if (bytes.whole.size() != bytes.length) throw RecordingError("a mapping's bytes not of its length");
  } else {
    for (std::uint32_t count = fields.u32(); count > 0; --count) {
      const std::uint32_t offset = fields.u32();
      std::vector<std::uint8_t> run = fields.byte_block();
      if (offset > bytes.length || run.size() > bytes.length - offset)
        throw RecordingError("a run past its mapping");
      bytes.runs.emplace_back(offset, std::move(run));
    }
  }
  if (!fields.at_end()) throw RecordingError("bytes after a mapping's bytes");
  return bytes;
}

std::vector<std::string> program_arguments(const Record &record) {
  Fields fields(record.payload);
  std::vector<std::string> arguments;
  for (std::uint32_t count = fields.u32(); count > 0; --count) arguments.push_back(fields.text());
  if (!fields.at_end()) throw RecordingError("bytes after the program's arguments");
  return arguments;
}

void MappedMemory::apply(const MappingBytes &bytes) {
  if (bytes.moment == BytesMoment::kMapped) {
    mappings_[bytes.handle] = bytes.whole;
    return;
  }
  const auto held = mappings_.find(bytes.handle);
  if (held == mappings_.end()) throw RecordingError("the bytes of a mapping never made");
  for (const auto &[offset, run] : bytes.runs) {
    if (offset > held->second.size() || run.size() > held->second.size() - offset)
      throw RecordingError("a run past the mapping");
    std::copy(run.begin(), run.end(), held->second.begin() + offset);
  }
}

}  // namespace recorder
