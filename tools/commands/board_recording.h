// tavrin board import and tavrin board replay: a board directory made from
// a recording of the driver's calls, and the recorded program run again on
// it, held against the recording.
#pragma once

#include <string>

namespace tool::board_command {

// Exit status of a replay in which an access differs.
constexpr int kExitAccessDiffers = 3;

int import_board(const std::string &recording, const std::string &board_option);
int replay_board(const std::string &recording, const std::string &board_option);

}  // namespace tool::board_command
