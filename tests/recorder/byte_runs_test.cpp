// The recording's two encodings of bytes: a block's runs (a repeated byte
// from eight on as one run) read back as the bytes, and the changed runs of
// a mapping joined across gaps shorter than sixteen bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recorder/changed_runs.h"
#include "recorder/record_writer.h"
#include "recorder/recording_reader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes repeated(std::size_t count, std::uint8_t byte) { return Bytes(count, byte); }

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The block's payload: the block alone, after the record's header, before its CRC.
Bytes block_payload(const Bytes &bytes) {
  recorder::RecordWriter writer(0, recorder::RecordKind::kMappingBytes);
  writer.byte_block(bytes);
  const Bytes &record = writer.finish();
  return Bytes(record.begin() + recorder::kRecordHeaderSize, record.end() - recorder::kRecordTrailerSize);
}

TEST(ByteBlock, ReadsBackAsItsBytesWithLongRepeatsAsOneRun) {
  struct Case {
    const char *name;
    Bytes bytes;
    std::size_t payload_size;  // the length word, then the runs
  };
  const Case cases[] = {
      {"empty", {}, 4},
      {"seven repeated stay literal", repeated(7, 0xFF), 4 + 4 + 7},
      {"eight repeated are one run", repeated(8, 0xFF), 4 + 4 + 1},
      {"literal, repeat, literal", joined({{1, 2}, repeated(100, 0), {3}}), 4 + (4 + 2) + (4 + 1) + (4 + 1)},
      {"a repeat at the end", joined({{9}, repeated(8, 0)}), 4 + (4 + 1) + (4 + 1)},
  };
  for (const Case &test : cases) {
    const Bytes payload = block_payload(test.bytes);
    EXPECT_EQ(payload.size(), test.payload_size) << test.name;
    recorder::Fields fields(payload);
    EXPECT_EQ(fields.byte_block(), test.bytes) << test.name;
    EXPECT_TRUE(fields.at_end()) << test.name;
  }
}

TEST(ChangedRuns, AreTheChangesJoinedAcrossShortGaps) {
  struct Case {
    const char *name;
    std::vector<std::size_t> changed;  // offsets of the changed bytes
    std::vector<recorder::ByteRun> runs;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"the first byte", {0}, {{0, 1}}},
      {"the last byte", {199}, {{199, 1}}},
      {"gap of 15 joins", {10, 26}, {{10, 17}}},
      {"gap of 16 parts", {10, 27}, {{10, 1}, {27, 1}}},
      {"across a compared block's edge", {63, 64, 130}, {{63, 2}, {130, 1}}},
  };
  for (const Case &test : cases) {
    const Bytes recorded(200, 0x5A);
    Bytes now = recorded;
    for (std::size_t offset : test.changed) now[offset] = 0xA5;
    const auto runs = recorder::changed_runs(recorded, now);
    ASSERT_EQ(runs.size(), test.runs.size()) << test.name;
    for (std::size_t index = 0; index < runs.size(); ++index) {
      EXPECT_EQ(runs[index].offset, test.runs[index].offset) << test.name;
      EXPECT_EQ(runs[index].length, test.runs[index].length) << test.name;
    }
  }
}

}  // namespace
