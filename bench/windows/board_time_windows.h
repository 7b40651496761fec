// The time TavrinFlash64.dll spends in the virtual board, under a Windows
// loader: after the loader has bound the DLL, its import address table's
// entries for Xelt.dll are pointed at timed functions that pass each call
// on to the board (bench/flash/board_time.h counts and reads the time).
#pragma once

#include <windows.h>

namespace flash_bench {

// Rebinds the module's driver imports to the timed functions; false if the
// module imports none of them or its table cannot be written.
bool time_board_calls_of(HMODULE module);

}  // namespace flash_bench
