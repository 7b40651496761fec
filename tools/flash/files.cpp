#include "tools/flash/files.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tools/cli/command_line.h"

namespace tavrin_flash {

std::vector<std::uint8_t> read_exact_file(const std::filesystem::path &file, std::size_t size,
                                          std::string_view what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), file.string());
  // One byte more than expected tells a longer file from an exact one.
  std::vector<std::uint8_t> bytes(size + 1);
  in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw std::system_error(errno, std::generic_category(), file.string());
  const auto found = static_cast<std::size_t>(in.gcount());
  if (found != size) throw std::runtime_error(size_mismatch(file, size, found, what));
  bytes.resize(size);
  return bytes;
}

std::string size_mismatch(const std::filesystem::path &file, std::size_t size, std::uint64_t found,
                          std::string_view what) {
  return file.string() + ": not " + std::string(what) + ": " + std::to_string(size) + " bytes expected, " +
         (found > size ? "more" : std::to_string(found)) + " found";
}

void write_output_file(const std::filesystem::path &file, std::span<const std::uint8_t> bytes) {
  const auto *data = reinterpret_cast<const char *>(bytes.data());
  const auto length = static_cast<std::streamsize>(bytes.size());
  if (file == cli::kStandardOutput) {
    std::cout.write(data, length);
    return;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data, length);
  if (!out.flush()) throw std::system_error(errno, std::generic_category(), file.string());
}

}  // namespace tavrin_flash
