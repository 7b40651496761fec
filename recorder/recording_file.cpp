#include "recorder/recording_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "recorder/recording_format.h"

namespace recorder {
namespace {

bool write_all(int descriptor, const std::uint8_t *bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

RecordingFile::RecordingFile(const std::string &path, std::uint32_t physical_address_size) : path_(path) {
  if (path.empty()) {
    std::fprintf(stderr, "xelt recorder: XELT_RECORD_FILE is not set; the calls are not recorded\n");
    return;
  }
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor_ < 0) {
    fail(std::strerror(errno));
    return;
  }
  std::vector<std::uint8_t> header(std::begin(kMagic), std::end(kMagic));
  for (std::uint32_t word : {kFormatVersion, physical_address_size}) {
    for (int byte = 0; byte < 4; ++byte) header.push_back(static_cast<std::uint8_t>(word >> (8 * byte)));
  }
  write(header);
}

RecordingFile::~RecordingFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void RecordingFile::write(const std::vector<std::uint8_t> &record) {
  if (descriptor_ < 0) return;
  if (!write_all(descriptor_, record.data(), record.size()))
    fail(errno ? std::strerror(errno) : "short write");
}

void RecordingFile::fail(const std::string &why) {
  std::fprintf(stderr, "xelt recorder: cannot write the recording %s: %s; the calls go on unrecorded\n",
               path_.c_str(), why.c_str());
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace recorder
