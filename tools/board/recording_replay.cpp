/*
 * Turns records into readable texts and finds the first place where two recordings part.
 * first_difference walks both in step: pairs of mapping bytes go to mapping_difference, which
 * compares them in full, and other pairs are compared by the text access_text gives them. That
 * text therefore does two jobs, and a field it leaves out does not count as a difference. Adding a
 * field to it makes the comparison stricter, and dropping one hides changes in that field.
 */
#include "tools/board/recording_replay.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "sim/base/hex.h"
#include "sim/state/state_text.h"

namespace tool {
namespace {

using recorder::BytesMoment;
using recorder::Fields;
using recorder::RecordKind;
using sim::Hex;

// The bytes of a mapping an access text shows at most.
constexpr std::size_t kShownBytes = 16;

std::string width_text(std::uint8_t size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

// A refusal code is shown signed: 0xFFFFFFFE reads as -2.
std::string result_text(std::uint32_t result) {
  return static_cast<int>(result) == recorder::kCallDone
             ? ""
             : ", refused (" + std::to_string(static_cast<int>(result)) + ")";
}

// `from` must not lie past the end, as subspan requires. Of 40 bytes, from 8 shows 16 and "...",
// from 30 shows the last 10 without dots, and from 40 gives an empty text.
std::string shown_bytes(const std::vector<std::uint8_t> &bytes, std::size_t from) {
  const std::size_t count = std::min(kShownBytes, bytes.size() - std::min(from, bytes.size()));
  std::string text = sim::hex_text(std::span(bytes).subspan(from, count));
  return count < bytes.size() - from ? text + "..." : text;
}

const char *moment_text(BytesMoment moment) {
  switch (moment) {
    case BytesMoment::kMapped:
      return "as mapped";
    case BytesMoment::kUnmapping:
      return "before its release";
    case BytesMoment::kBeforeSmi:
      return "before an SMI";
    case BytesMoment::kAfterSmi:
      return "after an SMI";
  }
  // A moment outside the named ones gets no words.
  return "";
}

std::string mapping_heading(const recorder::MappingBytes &bytes) {
  std::ostringstream text;
  text << "the bytes of the mapping of " << Hex{bytes.physical} << " (" << bytes.length << " bytes) "
       << moment_text(bytes.moment);
  return text.str();
}

// The mapping's bytes from `offset` on, as a text shows them.
std::string bytes_text(const recorder::MappingBytes &bytes, std::size_t offset) {
  std::ostringstream text;
  text << mapping_heading(bytes);
  // Bytes as mapped are shown from `whole` at the given offset; for other moments the changed runs
  // are listed, each from its start, and the offset plays no part.
  if (bytes.moment == BytesMoment::kMapped) {
    text << ", from offset " << Hex{offset} << ": " << shown_bytes(bytes.whole, offset);
    return text.str();
  }
  text << ": " << bytes.runs.size() << " changed runs";
  for (const auto &[at, run] : bytes.runs) text << ", " << Hex{at} << ": " << shown_bytes(run, 0);
  return text.str();
}

// The first offset at which two whole copies differ, their common length
// when one is the other's start.
std::size_t first_differing_byte(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b) {
  // {1, 2, 3} against {1, 2} gives 2, so the result never passes the end of either copy and suits
  // shown_bytes.
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at;
}

std::optional<AccessDifference> mapping_difference(const recorder::Record &expected,
                                                   const recorder::Record &seen) {
  const recorder::MappingBytes was = recorder::mapping_bytes(expected);
  const recorder::MappingBytes now = recorder::mapping_bytes(seen);
  // Runs are compared along with the whole bytes, since bytes_text draws on one or the other
  // depending on the moment.
  if (was.moment == now.moment && was.physical == now.physical && was.length == now.length &&
      was.whole == now.whole && was.runs == now.runs)
    return std::nullopt;
  // Both texts start at the same offset, so for mapped bytes the differing one comes first even
  // when it lies far into the mapping.
  const std::size_t offset = first_differing_byte(was.whole, now.whole);
  return AccessDifference{expected.number, bytes_text(was, offset), bytes_text(now, offset)};
}

}  // namespace

std::string access_text(const recorder::Record &record) {
  // Fields hands out the payload in order, so a value the text leaves out must still be read to
  // reach the next one.
  Fields fields(record.payload);
  std::ostringstream text;
  switch (record.kind) {
    case RecordKind::kPortRead:
    case RecordKind::kPortWrite: {
      const std::uint16_t port = fields.u16();
      const std::uint8_t size = fields.u8();
      const std::uint32_t value = fields.u32();
      text << (record.kind == RecordKind::kPortRead ? "port read " : "port write ") << Hex{port} << " ("
           << width_text(size) << (record.kind == RecordKind::kPortRead ? ") = " : ") ") << Hex{value}
           << result_text(fields.u32());
      break;
    }
    case RecordKind::kSmiWrite: {
      const std::uint16_t port = fields.u16();
      const std::uint8_t size = fields.u8();
      // Chained << operands are evaluated left to right, which keeps these reads in payload order.
      text << "SMI write " << Hex{port} << " (" << width_text(size) << ") " << Hex{fields.u32()}
           << ", registers";
      for (int index = 0; index < 7; ++index) text << ' ' << Hex{fields.u32()};
      text << result_text(fields.u32());
      break;
    }
    case RecordKind::kMsrRead:
    case RecordKind::kMsrWrite: {
      const std::uint32_t index = fields.u32();
      const std::uint32_t low = fields.u32();
      // The low half was read just before, so this read gives the high half.
      const std::uint64_t value = std::uint64_t{fields.u32()} << 32 | low;
      text << (record.kind == RecordKind::kMsrRead ? "MSR read " : "MSR write ") << Hex{index}
           << (record.kind == RecordKind::kMsrRead ? " = " : " ") << Hex{value} << result_text(fields.u32());
      break;
    }
    case RecordKind::kCpuid: {
      const std::uint32_t leaf = fields.u32();
      text << "CPUID leaf " << Hex{leaf} << " subleaf " << Hex{fields.u32()} << " =";
      for (int index = 0; index < 4; ++index) text << ' ' << Hex{fields.u32()};
      text << result_text(fields.u32());
      break;
    }
    case RecordKind::kMap: {
      const std::uint64_t physical = fields.u64();
      const std::uint32_t length = fields.u32();
      // Read past without being shown. Of the last 64-bit field the text tells only whether it is
      // zero, which marks a refused mapping.
      fields.u64();
      text << "mapping of " << Hex{physical} << " (" << length << " bytes)"
           << (fields.u64() == 0 ? ", refused" : "");
      break;
    }
    case RecordKind::kUnmap:
      // Both 64-bit fields are read only to reach the result.
      fields.u64();
      fields.u64();
      text << "release of a mapping" << result_text(fields.u32());
      break;
    case RecordKind::kAllocate: {
      const std::uint32_t size = fields.u32();
      // This field is skipped, while the one after it is shown and so compared between recordings.
      fields.u64();
      text << "allocation of " << size << " bytes at " << Hex{fields.u64()};
      break;
    }
    case RecordKind::kFree:
      fields.u64();
      text << "release of an allocation" << result_text(fields.u32());
      break;
    case RecordKind::kProgressCall:
      text << "progress callback";
      break;
    case RecordKind::kMappingBytes:
      text << bytes_text(recorder::mapping_bytes(record), 0);
      break;
    case RecordKind::kProgram:
      text << "program";
      for (const std::string &argument : recorder::program_arguments(record)) text << ' ' << argument;
      break;
  }
  return text.str();
}

std::optional<AccessDifference> first_difference(const recorder::Recording &expected,
                                                 const recorder::Recording &seen) {
  const std::size_t common = std::min(expected.records.size(), seen.records.size());
  for (std::size_t index = 0; index < common; ++index) {
    const recorder::Record &was = expected.records[index];
    const recorder::Record &now = seen.records[index];
    // Their text shows at most 16 bytes of a run, so comparing texts would miss a change further
    // in.
    if (was.kind == RecordKind::kMappingBytes && now.kind == RecordKind::kMappingBytes) {
      if (auto difference = mapping_difference(was, now)) return difference;
      continue;
    }
    std::string was_text = access_text(was), now_text = access_text(now);
    if (was_text != now_text) return AccessDifference{index, std::move(was_text), std::move(now_text)};
  }
  if (expected.records.size() == seen.records.size()) return std::nullopt;
  // The common part is equal here, so the longer recording's first extra record is the difference:
  // 10 records expected and 8 seen give index 8, with "nothing" as seen.
  const bool expected_longer = expected.records.size() > common;
  const std::string more = access_text(expected_longer ? expected.records[common] : seen.records[common]);
  return AccessDifference{common, expected_longer ? more : "nothing", expected_longer ? "nothing" : more};
}

}  // namespace tool
