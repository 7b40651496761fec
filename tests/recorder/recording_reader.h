// The recording file read back for the tests: every record checked
// (number, CRC, length within the file), and a mapping's bytes rebuilt
// from its whole first copy and the changed runs after it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "recorder/recording_format.h"

namespace recorder_test {

struct Record {
  std::uint32_t number;
  recorder::RecordKind kind;
  std::vector<std::uint8_t> payload;
};

// Little-endian fields of a payload in order; reading past its end throws.
class Fields {
 public:
  explicit Fields(const std::vector<std::uint8_t> &payload) : payload_(payload) {}
  std::uint64_t take(int bytes);
  std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  std::uint64_t u64() { return take(8); }
  std::vector<std::uint8_t> byte_block();
  bool at_end() const { return at_ == payload_.size(); }

 private:
  const std::vector<std::uint8_t> &payload_;
  std::size_t at_ = 0;
};

struct Recording {
  std::uint32_t version;
  std::uint32_t physical_address_size;
  std::vector<Record> records;
};

// Throws std::runtime_error naming the record that is wrong.
Recording read_recording(const std::filesystem::path &file);

// A kMappingBytes record decoded: its bytes whole (kMapped) or its runs.
struct MappingBytes {
  recorder::BytesMoment moment;
  std::uint64_t handle;
  std::uint64_t physical;
  std::uint32_t length;
  std::vector<std::uint8_t> whole;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> runs;
};
MappingBytes mapping_bytes(const Record &record);

// Each held mapping's bytes (by handle) as the records up to now show them.
class MappedMemory {
 public:
  void apply(const MappingBytes &bytes);
  const std::vector<std::uint8_t> &bytes(std::uint64_t handle) const { return mappings_.at(handle); }

 private:
  std::map<std::uint64_t, std::vector<std::uint8_t>> mappings_;
};

}  // namespace recorder_test
