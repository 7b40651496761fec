#include "tools/flash/mapped_file.h"

#include "tools/flash/files.h"

namespace tavrin_flash {

// On Windows the file is read whole, whatever kind of file it is.
MappedFile::MappedFile(const std::filesystem::path &file, std::size_t size, std::string_view what)
    : read_(read_exact_file(file, size, what)) {
  data_ = read_.data();
  size_ = read_.size();
}

MappedFile::~MappedFile() = default;

}  // namespace tavrin_flash
