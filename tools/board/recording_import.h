// A board from a recording: the answers the recorded board gave to the
// library (its port reads, MSR reads, CPUID leaves and the bytes found in
// each mapping) as the board replays them, and a line saying which they
// are. Only answers the driver gave count; a refused call shows nothing of
// the board.
#pragma once

#include <filesystem>
#include <string>

#include "recorder/recording_reader.h"
#include "sim/board/replayed_answers.h"

namespace tool {

struct ImportedBoard {
  sim::ReplayedAnswers answers;
  std::string values;  // which values came from the recording, in words
};

ImportedBoard import_recording(const recorder::Recording &recording, const std::string &name);

// The board directory made from the recording: its board file, marked as
// recorded, naming the answers file beside it; every other value as
// shipped. A directory that holds a board file already is refused, as
// tavrin board init refuses it.
void write_imported_board(const ImportedBoard &board, const std::filesystem::path &directory,
                          const std::string &summary);

}  // namespace tool
