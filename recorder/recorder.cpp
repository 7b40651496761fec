#include "recorder/recorder.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "recorder/changed_runs.h"
#include "recorder/platform.h"

namespace recorder {
namespace {

std::string recording_path() {
  const char *path = std::getenv(kRecordingVariable);
  return path == nullptr ? std::string() : std::string(path);
}

}  // namespace

Recorder::Recorder()
    : driver_(load_real_driver(kDriverVariable)), file_(recording_path(), sizeof(XELT_PHYS)) {
  RecordWriter program = record(RecordKind::kProgram);
  const std::vector<std::string> arguments = program_arguments();
  program.u32(static_cast<std::uint32_t>(arguments.size()));
  for (const std::string &argument : arguments) program.text(argument);
  write(program);
}

void Recorder::write(RecordWriter &record) { file_.write(record.finish()); }

void Recorder::mapped(XELT_HANDLE handle, void *linear, XELT_PHYS physical, std::uint32_t length) {
  if (!file_.writing()) return;
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t *>(linear), length);
  RecordWriter bytes_record = record(RecordKind::kMappingBytes);
  bytes_record.u8(static_cast<std::uint8_t>(BytesMoment::kMapped))
      .pointer(handle)
      .u64(physical)
      .u32(length)
      .byte_block(bytes);
  write(bytes_record);
  held_[MappingKey{handle, linear}] = Mapping{physical, length, {bytes.begin(), bytes.end()}};
}

void Recorder::unmapping(XELT_HANDLE handle, void *linear) {
  const auto found = held_.find(MappingKey{handle, linear});
  if (found == held_.end()) return;
  record_changes(found->first, found->second, BytesMoment::kUnmapping);
  held_.erase(found);
}

void Recorder::held_mappings(BytesMoment moment) {
  for (auto &[key, mapping] : held_) record_changes(key, mapping, moment);
}

void Recorder::record_changes(const MappingKey &key, Mapping &mapping, BytesMoment moment) {
  if (!file_.writing()) return;
  const std::span<const std::uint8_t> now(static_cast<const std::uint8_t *>(key.second), mapping.length);
  const std::vector<ByteRun> runs = changed_runs(mapping.recorded, now);
  RecordWriter changes = record(RecordKind::kMappingBytes);
  changes.u8(static_cast<std::uint8_t>(moment))
      .pointer(key.first)
      .u64(mapping.physical)
      .u32(mapping.length)
      .u32(static_cast<std::uint32_t>(runs.size()));
  for (const ByteRun &run : runs) {
    const auto changed = now.subspan(run.offset, run.length);
    changes.u32(static_cast<std::uint32_t>(run.offset)).byte_block(changed);
    std::copy(changed.begin(), changed.end(),
              mapping.recorded.begin() + static_cast<std::ptrdiff_t>(run.offset));
  }
  write(changes);
}

Recorder &the_recorder() {
  // Never destroyed: a library may still call the driver while the process
  // ends.
  static Recorder *recorder = new Recorder();
  return *recorder;
}

}  // namespace recorder
