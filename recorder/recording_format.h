// The recording file's layout, named once for the recorder that writes it
// and for whatever reads it back. README.md beside this file describes it
// in words.
#pragma once

#include <cstdint>

namespace recorder {

// The file starts with these eight bytes, then the format's version and the
// size in bytes of a physical address in the recorded process (4 or 8),
// each a little-endian uint32.
inline constexpr char kMagic[8] = {'X', 'E', 'L', 'T', 'R', 'E', 'C', '\n'};
inline constexpr std::uint32_t kFormatVersion = 1;

// What a record holds; the numbers are the file's and never change meaning.
enum class RecordKind : std::uint16_t {
  kPortRead = 1,
  kPortWrite = 2,
  kSmiWrite = 3,
  kMsrRead = 4,
  kMsrWrite = 5,
  kCpuid = 6,
  kMap = 7,
  kUnmap = 8,
  kAllocate = 9,
  kFree = 10,
  kProgressCall = 11,
  kMappingBytes = 12,
  kProgram = 13,  // the recorded program's arguments, the first record
};

// The result the driver answers a call it made with; 0 is a refused one.
inline constexpr int kCallDone = 1;

// When a kMappingBytes record took a mapping's bytes.
enum class BytesMoment : std::uint8_t {
  kMapped = 0,     // right after the mapping was made: what the library finds there
  kUnmapping = 1,  // right before it is released: what the library left there
  kBeforeSmi = 2,  // right before an SMI-raising write, of every mapping then held
  kAfterSmi = 3,   // right after it: what the firmware answered in place
};

// A record: its number (0, 1, 2... in call order), its kind (uint16), its
// payload's length (uint32), the payload, and a CRC-32 of all of it before
// the CRC (uint32).
inline constexpr std::uint32_t kRecordHeaderSize = 4 + 2 + 4;
inline constexpr std::uint32_t kRecordTrailerSize = 4;

// In a byte block a run's word has this bit set when it is one byte
// repeated (the byte follows), clear when its bytes follow as they are.
inline constexpr std::uint32_t kRepeatedRun = 0x80000000u;
inline constexpr std::uint32_t kRunLengthMask = 0x7FFFFFFFu;

}  // namespace recorder
