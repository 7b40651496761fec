// The recorder behind the exported driver functions: the real driver, the
// recording file, the number of the next record and the mappings the
// library holds now, whose bytes it reads through pointers that no call
// shows. A mapping's bytes are recorded whole when it is made (what the
// library finds there); then, before it is released (what the library left
// there) and before and after every SMI-raising write (SetPortValReg) while
// it is held (the firmware answers in place), only the runs that changed
// since the recording last showed them. The recorder itself reads only
// memory that the library mapped, and calls the real driver only as asked.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "recorder/real_driver.h"
#include "recorder/record_writer.h"
#include "recorder/recording_file.h"

namespace recorder {

// The variables that name the real driver library and the recording file.
inline constexpr const char *kDriverVariable = "XELT_RECORD_DRIVER";
inline constexpr const char *kRecordingVariable = "XELT_RECORD_FILE";

class Recorder {
 public:
  // Opens the recording and writes its first record, the program's
  // arguments.
  Recorder();

  const RealDriver &driver() const { return driver_; }
  // Held across a call and its records, so that the records keep the order
  // in which the real driver answered.
  std::mutex &mutex() { return mutex_; }

  // A new record, numbered next; write it when it is filled in.
  RecordWriter record(RecordKind kind) { return RecordWriter(next_number_++, kind); }
  void write(RecordWriter &record);

  void mapped(XELT_HANDLE handle, void *linear, XELT_PHYS physical, std::uint32_t length);
  void unmapping(XELT_HANDLE handle, void *linear);
  void held_mappings(BytesMoment moment);

 private:
  struct Mapping {
    XELT_PHYS physical;
    std::uint32_t length;
    std::vector<std::uint8_t> recorded;  // its bytes as the recording shows them
  };
  using MappingKey = std::pair<XELT_HANDLE, void *>;
  void record_changes(const MappingKey &key, Mapping &mapping, BytesMoment moment);

  std::mutex mutex_;
  RealDriver driver_;
  RecordingFile file_;
  std::uint32_t next_number_ = 0;
  std::map<MappingKey, Mapping> held_;
};

// The process's recorder, made at the first driver call.
Recorder &the_recorder();

}  // namespace recorder
