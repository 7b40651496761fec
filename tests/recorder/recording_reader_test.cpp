// The reader refuses a recording that is cut short, damaged, foreign or
// not of this format, naming the record where it stops, and takes no size
// in the file beyond the bytes it holds.
#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "recorder/record_writer.h"
#include "recorder/recording_reader.h"

namespace {

using recorder::RecordKind;
using recorder::RecordWriter;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kMapped = 0;
constexpr std::uint32_t kAfterSmi = 3;

Bytes header(std::uint32_t version = recorder::kFormatVersion, std::uint32_t address_size = 4) {
  Bytes bytes(std::begin(recorder::kMagic), std::end(recorder::kMagic));
  for (std::uint32_t word : {version, address_size})
    for (int byte = 0; byte < 4; ++byte) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * byte)));
  return bytes;
}

void append(Bytes &to, const Bytes &bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

Bytes program_record(std::uint32_t number = 0) {
  RecordWriter record(number, RecordKind::kProgram);
  record.u32(2).text("tavrin").text("list");
  return record.finish();
}

Bytes port_read_record(std::uint32_t number) {
  RecordWriter record(number, RecordKind::kPortRead);
  record.u16(0xA71).u8(1).u32(0x2A).i32(recorder::kCallDone);
  return record.finish();
}

// A mapping's bytes at a moment: its whole block as mapped, else one run.
Bytes mapping_bytes_record(std::uint32_t number, std::uint32_t moment, std::uint32_t length,
                           std::uint32_t offset, const Bytes &bytes) {
  RecordWriter record(number, RecordKind::kMappingBytes);
  record.u8(static_cast<std::uint8_t>(moment)).u64(0x1).u64(0x80000).u32(length);
  if (moment == kMapped) {
    record.byte_block(bytes);
  } else {
    record.u32(1).u32(offset).byte_block(bytes);
  }
  return record.finish();
}

// A record of any kind and payload, its CRC right.
Bytes raw_record(std::uint32_t number, std::uint16_t kind, const Bytes &payload) {
  RecordWriter record(number, static_cast<RecordKind>(kind));
  for (std::uint8_t byte : payload) record.u8(byte);
  return record.finish();
}

// The header and three good records: the program, a port read, a mapping.
Bytes good_recording() {
  Bytes bytes = header();
  append(bytes, program_record());
  append(bytes, port_read_record(1));
  append(bytes, mapping_bytes_record(2, kMapped, 16, 0, Bytes(16, 0x5A)));
  return bytes;
}

std::size_t record_start(std::size_t index) {
  const std::size_t header_size = header().size();
  const std::size_t sizes[] = {program_record().size(), port_read_record(1).size()};
  std::size_t at = header_size;
  for (std::size_t before = 0; before < index; ++before) at += sizes[before];
  return at;
}

Bytes with(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes followed_by(const Bytes &record) {
  Bytes bytes = cut(good_recording(), record_start(2));
  append(bytes, record);
  return bytes;
}

// A block claimed far longer than the payload holds: its one run repeats a
// byte `count` times.
Bytes repeated_block_record(std::uint32_t length) {
  RecordWriter record(2, RecordKind::kMappingBytes);
  record.u8(kMapped).u64(0x1).u64(0x80000).u32(length).u32(length).u32(recorder::kRepeatedRun | length).u8(0);
  return record.finish();
}

// A mapping's block whose one literal run counts a byte more than follow.
Bytes short_literal_record() {
  RecordWriter record(2, RecordKind::kMappingBytes);
  record.u8(kMapped).u64(0x1).u64(0x80000).u32(4).u32(4).u32(4).u8(7).u8(7).u8(7);
  return record.finish();
}

TEST(RecordingReader, RefusesAtTheRecordWhereTheFileIsWrong) {
  const std::size_t port_read = record_start(1);
  const std::size_t length_field = port_read + 6;
  const struct {
    const char *what;
    Bytes bytes;
    std::string refusal;  // empty: read whole
  } cases[] = {
      {"a good recording", good_recording(), ""},
      {"cut where a record ends", cut(good_recording(), record_start(2)), ""},
      {"cut one byte short of its end", cut(good_recording(), good_recording().size() - 1),
       "record 2: cut short: its payload"},
      {"cut inside a record's header", cut(good_recording(), record_start(2) + 13),
       "record 2: cut short: 13 bytes where a record takes 14 at least"},
      {"a length past the file's end", with(good_recording(), length_field + 3, 0xFF),
       "record 1: cut short: its payload of 4278190091 bytes runs past the file's end"},
      {"a payload byte changed", with(good_recording(), port_read + 10, 0x2B), "record 1: damaged"},
      {"a CRC byte changed", with(good_recording(), record_start(2) - 1, 0), "record 1: damaged"},
      {"a record numbered out of turn", followed_by(port_read_record(3)), "record 2: numbered 3 instead"},
      {"kind 0", followed_by(raw_record(2, 0, {})), "record 2: of unknown kind 0"},
      {"kind 14", followed_by(raw_record(2, 14, {})), "record 2: of unknown kind 14"},
      {"a port read one byte short", followed_by(raw_record(2, 1, Bytes(10))),
       "record 2: not a record of its kind 1: a payload of 10 bytes, not 11"},
      {"a port read one byte long", followed_by(raw_record(2, 1, Bytes(12))),
       "a payload of 12 bytes, not 11"},
      {"a port read", followed_by(raw_record(2, 1, Bytes(11))), ""},
      {"a mapping's block shorter than the mapping",
       followed_by(mapping_bytes_record(2, kMapped, 16, 0, Bytes(15))),
       "record 2: not a record of its kind 12: a mapping's bytes not of its length"},
      {"a mapping's bytes at moment 4", followed_by(mapping_bytes_record(2, 4, 16, 0, Bytes(1))),
       "a mapping's bytes at moment 4"},
      {"a run ending at the mapping's end", followed_by(mapping_bytes_record(2, kAfterSmi, 16, 15, Bytes(1))),
       ""},
      {"a run past the mapping's end", followed_by(mapping_bytes_record(2, kAfterSmi, 16, 16, Bytes(1))),
       "record 2: not a record of its kind 12: a run past its mapping"},
      {"a repeated run of a block longer than the board maps",
       followed_by(repeated_block_record((256u << 20) + 1)), "a block of 268435457 bytes"},
      {"a literal run longer than its payload", followed_by(short_literal_record()),
       "record 2: not a record of its kind 12: a run past the payload"},
      {"the program's arguments with a byte after them", followed_by(raw_record(2, 13, {0, 0, 0, 0, 0})),
       "record 2: not a record of its kind 13: bytes after the program's arguments"},
      {"an argument longer than its payload", followed_by(raw_record(2, 13, {1, 0, 0, 0, 9, 0, 0, 0, 'x'})),
       "a text past the payload"},
      {"not a recording", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "not a recording: it does not start with the recording header"},
      {"the header cut short", cut(header(), 15), "not a recording"},
      {"another format version", header(2), "a recording of format version 2, not 1"},
      {"6-byte physical addresses", header(recorder::kFormatVersion, 6), "6-byte physical addresses"},
      {"8-byte physical addresses", header(recorder::kFormatVersion, 8), ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.refusal.empty()) {
      EXPECT_NO_THROW(recorder::parse_recording(c.bytes));
      continue;
    }
    try {
      recorder::parse_recording(c.bytes);
      ADD_FAILURE() << "read whole";
    } catch (const recorder::RecordingError &error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(c.refusal));
    }
  }
}

}  // namespace
