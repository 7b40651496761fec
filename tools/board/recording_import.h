// A board from a recording: the answers the recorded board gave to the
// library (its port reads, MSR reads, CPUID leaves and the bytes found in
// each mapping) as the board replays them, and a line saying which they
// are. Only answers the driver gave count; a refused call shows nothing of
// the board.
#pragma once

#include <string>

#include "recorder/recording_reader.h"
#include "sim/board/replayed_answers.h"

namespace tool {

struct ImportedBoard {
  sim::ReplayedAnswers answers;
  std::string values;  // which values came from the recording, in words
};

ImportedBoard import_recording(const recorder::Recording &recording, const std::string &name);

}  // namespace tool
