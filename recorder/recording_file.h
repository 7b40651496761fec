// The recording file: its header written when it is opened, then each
// record as a whole as soon as its call returns, so that a process that
// dies leaves every finished call on disk. A file that cannot be opened or
// written is reported once on standard error; from then on records are
// dropped and the calls go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recorder {

class RecordingFile {
 public:
  // path: the file to write, or empty when none was given.
  RecordingFile(const std::string &path, std::uint32_t physical_address_size);
  ~RecordingFile();
  RecordingFile(const RecordingFile &) = delete;
  RecordingFile &operator=(const RecordingFile &) = delete;

  void write(const std::vector<std::uint8_t> &record);
  // False once the file could not be opened or written.
  bool writing() const { return file_ >= 0; }

 private:
  void fail(const std::string &why);
  std::string path_;
  std::intptr_t file_ = -1;
};

}  // namespace recorder
