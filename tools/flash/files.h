// The files tavrin-flash reads and writes: images of a known size, read in
// bulk and never beyond one byte more than that size, and outputs that "-"
// sends to standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin_flash {

// The file's bytes when it holds exactly `size` of them. Throws
// std::runtime_error naming the file, what it should be ("a capsule"), and
// the size expected and found, and std::system_error when it cannot be read.
std::vector<std::uint8_t> read_exact_file(const std::filesystem::path &file, std::size_t size,
                                          std::string_view what);

// "FILE: not a capsule: 16781312 bytes expected, 12 found": a file that
// holds `found` bytes instead of `size`.
std::string size_mismatch(const std::filesystem::path &file, std::size_t size, std::uint64_t found,
                          std::string_view what);

// Writes the bytes to the file, replacing it, or to standard output for "-".
void write_output_file(const std::filesystem::path &file, std::span<const std::uint8_t> bytes);

}  // namespace tavrin_flash
