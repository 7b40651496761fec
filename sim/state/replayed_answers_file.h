// The answers a board made from a recording replays (replayed_answers.h),
// as a JSON file in its board directory that the board file names:
//
//   {"port_reads": [{"port": "0x2F", "size": 1, "answers": ["0x12", ...]}],
//    "msr_reads":  [{"index": "0xCE", "answers": ["0x80838F1012800", ...]}],
//    "cpuid":      [{"leaf": "0x1", "subleaf": "0x0",
//                    "answers": [["0xB0671", "0x800", "0x7FFAFBFF", "0xBFEBFBFF"]]}],
//    "mappings":   [{"physical": "0xF0000", "length": 16,
//                    "answers": [[["0x0", "52534420"], ["0x4", "FF", 12]], [], [["0x4", "00"]]]}],
//    "smi_answers": [{"port": "0xB2", "size": 1,
//                     "answers": [[{"physical": "0x20000000", "length": 4096,
//                                   "changes": [["0x8", "0100"]]}]]}]}
//
// Each register's answers in the order they were read; each mapping's as
// the runs of bytes, upper-case hex digits at an offset, that differ from
// what the range's mapping before found (the first mapping's from zeros),
// a stretch of one byte as the byte and its count; each SMI's answer the
// changes it made in the mappings held across it, by their range.
#pragma once

#include <string>
#include <string_view>

#include "sim/board/replayed_answers.h"

namespace sim {

std::string replayed_answers_text(const ReplayedAnswers &answers);

// Throws LineError at the line of the value it refuses: a register or a
// width out of range, a sequence without answers, a run of bytes past
// its mapping.
ReplayedAnswers parse_replayed_answers(std::string_view text);

}  // namespace sim
