// A Windows program's board libraries on the board's services, as the Linux
// libraries are bound to them: each DLL that loads from the program's own
// folder has its kernel imports of the board's services (OutputDebugStringA,
// Sleep, GetTickCount, LoadLibraryA, GetProcAddress) pointed at them
// (sim/exports/board_services.h) after the loader has bound the DLL and
// before its entry point runs, so that its load and every call after it
// find the board's firmware tables, wait on the board's clock and write to
// its debug channel. The DLL's file stays as it ships.
#pragma once

namespace sim::services {

// From now on, for the rest of the process; false if the loader offers no
// notice of the DLLs it loads. A DLL whose table cannot be rewritten ends
// the program with a message.
bool bind_program_dlls_to_board_services();

}  // namespace sim::services
