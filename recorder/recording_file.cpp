#include "recorder/recording_file.h"

#include <cstdio>

#include "recorder/platform.h"
#include "recorder/recording_format.h"

namespace recorder {

RecordingFile::RecordingFile(const std::string &path, std::uint32_t physical_address_size) : path_(path) {
  if (path.empty()) {
    std::fprintf(stderr, "xelt recorder: XELT_RECORD_FILE is not set; the calls are not recorded\n");
    return;
  }
  std::string error;
  file_ = create_file(path, error);
  if (file_ < 0) {
    fail(error);
    return;
  }
  std::vector<std::uint8_t> header(std::begin(kMagic), std::end(kMagic));
  for (std::uint32_t word : {kFormatVersion, physical_address_size}) {
    for (int byte = 0; byte < 4; ++byte) header.push_back(static_cast<std::uint8_t>(word >> (8 * byte)));
  }
  write(header);
}

RecordingFile::~RecordingFile() {
  if (file_ >= 0) close_file(file_);
}

void RecordingFile::write(const std::vector<std::uint8_t> &record) {
  if (file_ < 0) return;
  std::string error;
  if (!write_file(file_, record.data(), record.size(), error)) fail(error);
}

void RecordingFile::fail(const std::string &why) {
  std::fprintf(stderr, "xelt recorder: cannot write the recording %s: %s; the calls go on unrecorded\n",
               path_.c_str(), why.c_str());
  if (file_ >= 0) close_file(file_);
  file_ = -1;
}

}  // namespace recorder
