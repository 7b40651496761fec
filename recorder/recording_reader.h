// A recording file read back whole and checked: the header, then every
// record's number, length, CRC, kind and payload. Nothing in the file is
// trusted beyond what it holds: a length is taken only when the bytes it
// counts are there, and a block's repeated runs only up to the largest
// range the board maps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "recorder/recording_format.h"

namespace recorder {

// What is wrong with a recording, the record's number first when a record
// is: "record 12: damaged (its CRC differs)".
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Record {
  std::uint32_t number;
  RecordKind kind;
  std::vector<std::uint8_t> payload;
};

// Little-endian fields of a payload in order; reading past its end throws
// RecordingError.
class Fields {
 public:
  explicit Fields(const std::vector<std::uint8_t> &payload) : payload_(payload) {}
  std::uint64_t take(int bytes);
  std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  std::uint64_t u64() { return take(8); }
  std::vector<std::uint8_t> byte_block();
  std::string text();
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

// The bytes of a recording, each record's payload decoded once to check it.
Recording parse_recording(const std::vector<std::uint8_t> &bytes);
// The file's bytes parsed; a file that cannot be read throws RecordingError.
Recording read_recording(const std::filesystem::path &file);

// A kMappingBytes record decoded: its bytes whole (kMapped) or its runs.
struct MappingBytes {
  BytesMoment moment;
  std::uint64_t handle;
  std::uint64_t physical;
  std::uint32_t length;
  std::vector<std::uint8_t> whole;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> runs;
};
MappingBytes mapping_bytes(const Record &record);

// The recorded program's arguments (the kProgram record).
std::vector<std::string> program_arguments(const Record &record);

// Each held mapping's bytes (by handle) as the records up to now show them.
class MappedMemory {
 public:
  void apply(const MappingBytes &bytes);
  const std::vector<std::uint8_t> &bytes(std::uint64_t handle) const { return mappings_.at(handle); }

 private:
  std::map<std::uint64_t, std::vector<std::uint8_t>> mappings_;
};

}  // namespace recorder
