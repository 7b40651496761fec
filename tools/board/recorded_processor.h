// The board file's processor keys that a recording's MSR reads show, each
// from the first read of its register: the ratio fields of MSR 0xCE, 0x194,
// 0x620, the turbo bit of 0x1A0 and the turbo ratio limits of 0x1AD and
// 0x650. A register the recording never read leaves its keys out. Every
// field fits its key's range (a byte, or seven bits for the ring).
#pragma once

#include <nlohmann/json.hpp>

#include "sim/board/replayed_answers.h"

namespace tool {

// The keys under "/processor", as the board file writes them.
nlohmann::ordered_json recorded_processor_keys(const sim::ReplayedAnswers &answers);

}  // namespace tool
