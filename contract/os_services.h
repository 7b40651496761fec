// The operating-system services the libraries use: kernel32's on Windows,
// the virtual board's service library on Linux.
#pragma once

#include <cstdint>

#include "contract/abi.h"

extern "C" {
void TAVRIN_STDCALL OutputDebugStringA(const char *text);
void TAVRIN_STDCALL Sleep(std::uint32_t milliseconds);
std::uint32_t TAVRIN_STDCALL GetTickCount(void);
void *TAVRIN_STDCALL LoadLibraryA(const char *name);
void *TAVRIN_STDCALL GetProcAddress(void *module, const char *name);
}

// Reached only as GetProcAddress(LoadLibraryA("kernel32.dll"), "GetSystemFirmwareTable").
using GET_SYSTEM_FIRMWARE_TABLE_FN = std::uint32_t(TAVRIN_STDCALL *)(std::uint32_t provider,
                                                                     std::uint32_t table_id, void *buffer,
                                                                     std::uint32_t size);
