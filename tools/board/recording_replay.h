// A recording made again: its program run with its arguments on a board
// directory, through the recording driver beside the program, and the new
// recording held against the old one access by access. Handles, linear
// addresses and callback addresses differ from run to run and are not
// compared; every port, MSR, CPUID, mapping and allocation with its
// answer, and every byte the library found or left in a mapping, is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recorder/recording_reader.h"

namespace tool {

struct AccessDifference {
  std::size_t index;  // the record's number
  std::string expected;
  std::string seen;  // "nothing" past the end of one of them
};

// The record as an access: what was asked and answered, without pointers.
std::string access_text(const recorder::Record &record);

std::optional<AccessDifference> first_difference(const recorder::Recording &expected,
                                                 const recorder::Recording &seen);

// Runs the program of the arguments on the board directory with its
// recording going to `recording`; its standard input, output and error are
// /dev/null. Throws std::runtime_error when the program or the recording
// driver beside it is not there, or the program cannot be started; returns
// the program's exit status.
int run_recorded(const std::vector<std::string> &arguments, const std::filesystem::path &board,
                 const std::filesystem::path &recording);

}  // namespace tool
