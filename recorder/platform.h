// What the recorder needs of the operating system, each with a POSIX and a
// Windows form: the real driver library loaded and its functions found,
// the recording file created and written whole, and the process's
// arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace recorder {

// The library by name or path, loaded so that its functions do not stand in
// for the recorder's own; null with `error` filled in when it cannot be.
void *load_library(const char *name, std::string &error);
void *library_function(void *library, const char *name);
// Whether the function lies in the recorder's own library. An address
// check, not a comparison with the recorder's exported names: where the
// driver library was loaded first, those names resolve to its functions.
bool in_this_library(const void *function);

// A file created or truncated for writing bytes as they are, -1 with
// `error` filled in when it cannot be.
std::intptr_t create_file(const std::string &path, std::string &error);
// False with `error` filled in when not every byte could be written.
bool write_file(std::intptr_t file, const std::uint8_t *bytes, std::size_t size, std::string &error);
void close_file(std::intptr_t file);

// The arguments the process was started with, its program first; none when
// they cannot be read.
std::vector<std::string> program_arguments();

}  // namespace recorder
