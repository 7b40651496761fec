// Tavrin32.dll on the board's services under a Windows loader: after the
// loader has bound the DLL, its kernel imports (OutputDebugStringA, Sleep,
// GetTickCount, LoadLibraryA, GetProcAddress) are pointed at the board's
// (sim/exports/board_services.h), as the Linux library is bound to them,
// so that its reads find the board's firmware tables and wait on the
// board's clock. Its load has already run on Wine's own.
#pragma once

#include <windows.h>

namespace item_bench {

// False if the module's table could not be rebound.
bool use_board_services(HMODULE module);

}  // namespace item_bench
