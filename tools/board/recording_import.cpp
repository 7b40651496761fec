/*
 * Walks a recording once, in order, and sorts its answers into per-key lists that the simulated
 * board can replay. Payloads are read field by field through Fields, so the reads must follow the
 * payload's layout; port, MSR, CPUID and SMI records are kept just when the result read last is
 * kCallDone. Mapping bytes are stored as changes against the previous mapping of the same range,
 * and an SMI's answer is gathered from the records that follow it. The counts end up in the text
 * of board.values.
 */
#include "tools/board/recording_import.h"

#include <map>

#include "recorder/changed_runs.h"

namespace tool {
namespace {

using recorder::Fields;
using recorder::RecordKind;

// Counts answers, not keys: a port read three times adds three.
template <typename Sequence>
std::size_t answer_count(const Sequence &sequence) {
  std::size_t count = 0;
  for (const auto &[key, answers] : sequence.recorded()) count += answers.size();
  return count;
}

// Two ports read five times between them give "2 ports (5 reads)".
template <typename Sequence>
std::string counted(const Sequence &sequence, const std::string &what, const std::string &answers) {
  return std::to_string(sequence.recorded().size()) + " " + what + " (" +
         std::to_string(answer_count(sequence)) + " " + answers + ")";
}

sim::ByteChanges changes_between(const std::vector<std::uint8_t> &before,
                                 const std::vector<std::uint8_t> &now) {
  sim::ByteChanges changes;
  for (const recorder::ByteRun &run : recorder::changed_runs(before, now)) {
    const auto from = now.begin() + static_cast<std::ptrdiff_t>(run.offset);
    changes.push_back(
        {static_cast<std::uint32_t>(run.offset), {from, from + static_cast<std::ptrdiff_t>(run.length)}});
  }
  return changes;
}

// The changes the records after an SMI show in the mappings held across it.
std::vector<sim::MappingChanges> smi_answer(const std::vector<recorder::Record> &records, std::size_t from) {
  std::vector<sim::MappingChanges> answer;
  // Stops at the first record that is not bytes taken after an SMI, so the answer of a later SMI
  // write cannot slip in.
  for (std::size_t index = from; index < records.size() && records[index].kind == RecordKind::kMappingBytes;
       ++index) {
    const recorder::MappingBytes bytes = recorder::mapping_bytes(records[index]);
    if (bytes.moment != recorder::BytesMoment::kAfterSmi) break;
    sim::MappingChanges changes{{bytes.physical, bytes.length}, {}};
    for (const auto &[offset, run] : bytes.runs) changes.changes.push_back({offset, run});
    // A mapping the SMI left alone adds nothing; if none changed, the answer is empty but
    // import_recording still adds it.
    if (!changes.changes.empty()) answer.push_back(std::move(changes));
  }
  return answer;
}

}  // namespace

ImportedBoard import_recording(const recorder::Recording &recording, const std::string &name) {
  ImportedBoard board;
  sim::ReplayedAnswers &answers = board.answers;
  // What each range's mapping found last, which the next one's bytes are
  // kept against.
  std::map<sim::MappedRange, std::vector<std::uint8_t>> found;
  const std::vector<recorder::Record> &records = recording.records;
  for (std::size_t index = 0; index < records.size(); ++index) {
    const recorder::Record &record = records[index];
    Fields fields(record.payload);
    switch (record.kind) {
      case RecordKind::kSmiWrite: {
        // Braces evaluate their elements left to right, so the port is read before the size; the
        // CPUID case relies on the same order.
        const sim::RecordedPort write{fields.u16(), fields.u8()};
        // Passes over the written value and seven registers to reach the result.
        for (int word = 0; word < 8; ++word) fields.u32();
        if (static_cast<int>(fields.u32()) == recorder::kCallDone)
          answers.smi_answers.add(write, smi_answer(records, index + 1));
        break;
      }
      case RecordKind::kPortRead: {
        const std::uint16_t port = fields.u16();
        const std::uint8_t size = fields.u8();
        const std::uint32_t value = fields.u32();
        if (static_cast<int>(fields.u32()) == recorder::kCallDone)
          answers.port_reads.add({port, size}, value);
        break;
      }
      case RecordKind::kMsrRead: {
        const std::uint32_t msr = fields.u32();
        const std::uint32_t low = fields.u32();
        // The halves are joined below: low 0x5 and high 0x1 become 0x100000005.
        const std::uint32_t high = fields.u32();
        if (static_cast<int>(fields.u32()) == recorder::kCallDone)
          answers.msr_reads.add(msr, std::uint64_t{high} << 32 | low);
        break;
      }
      case RecordKind::kCpuid: {
        const sim::CpuidLeaf leaf{fields.u32(), fields.u32()};
        const sim::CpuidResult result{fields.u32(), fields.u32(), fields.u32(), fields.u32()};
        if (static_cast<int>(fields.u32()) == recorder::kCallDone) answers.cpuid.add(leaf, result);
        break;
      }
      case RecordKind::kMappingBytes: {
        recorder::MappingBytes bytes = recorder::mapping_bytes(record);
        // Bytes taken before a release or around an SMI neither add a mapping answer nor change
        // what the next mapping is compared with.
        if (bytes.moment != recorder::BytesMoment::kMapped) break;
        const sim::MappedRange range{bytes.physical, bytes.length};
        std::vector<std::uint8_t> &before = found[range];
        // A range met for the first time has an empty vector here, which grows to zeros, so its
        // first mapping is compared with zeros.
        before.resize(range.length);
        answers.mappings.add(range, changes_between(before, bytes.whole));
        // The bytes may be moved only now, as changes_between reads both copies.
        before = std::move(bytes.whole);
        break;
      }
      // Other kinds, such as port and MSR writes, add nothing to the board.
      default:
        break;
    }
  }
  board.values =
      "from the recording " + name + ": the answers of " + counted(answers.port_reads, "ports", "reads") +
      ", " + counted(answers.msr_reads, "MSRs", "reads") + " and " +
      counted(answers.cpuid, "CPUID leaves", "reads") + ", the bytes of " +
      counted(answers.mappings, "mapped ranges", "mappings") + " and the firmware's answers to " +
      std::to_string(answer_count(answers.smi_answers)) +
      " SMIs in the mappings held across them (the Super I/O, hardware monitor, SMBus devices and "
      "sensors behind the ports, the processor, the ACPI tables, firmware records and NVRAM variables "
      "in memory)";
  return board;
}

}  // namespace tool
