/*
 * Reports library failures on standard error and moves whole files to and from byte vectors,
 * throwing std::system_error with the file's name when a stream cannot be opened or written.
 */
#include <cerrno>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <system_error>

#include "tools/flash/command.h"

namespace tavrin_flash {

int library_failure(std::string_view command, std::uint32_t status, const std::string &message) {
  // The status is padded to eight digits, so 0x1F prints as 0x0000001F.
  std::cerr << "tavrin-flash " << command << ": 0x" << std::hex << std::uppercase << std::setw(8)
            << std::setfill('0') << status << ' ' << message << '\n';
  return kExitFailure;
}

std::vector<std::uint8_t> read_binary_file(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_binary_file(const std::filesystem::path &file, const std::vector<std::uint8_t> &bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state and flush pushes out what is still
  // buffered, so this one test covers all three.
  if (!out.flush()) throw std::system_error(errno, std::generic_category(), file.string());
}

}  // namespace tavrin_flash
