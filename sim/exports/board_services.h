// The operating-system services that the board libraries import, acting on
// the current board: on Linux the BoardServices library exports them under
// the services' own names (services.cpp); a Windows program can point a
// DLL's kernel imports at them.
#pragma once

#include <cstdint>

namespace sim::services {

// OutputDebugStringA: a line on the board's debug channel.
void debug_output(const char *text);
// Sleep: the board's clock moves on; Sleep(0) gives up the rest of the
// thread's time slice, as spin locks use it, and does not move the clock.
void sleep(std::uint32_t milliseconds);
// GetTickCount: the board's clock.
std::uint32_t tick_count();
// LoadLibraryA and GetProcAddress: only kernel32 and its
// GetSystemFirmwareTable, which fetches the board's firmware tables.
void *load_library(const char *name);
void *proc_address(void *module, const char *name);

}  // namespace sim::services
