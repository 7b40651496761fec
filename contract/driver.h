// The maker's driver library: port I/O, model-specific registers, CPUID,
// physical memory and the SMI-raising port write. Bound by name at load.
#pragma once

#include <cstdint>

#include "contract/abi.h"

// A physical address has the word size of the library that passes it.
using XELT_PHYS = std::uintptr_t;
using XELT_HANDLE = void *;

extern "C" {
int TAVRIN_STDCALL GetPortVal(std::uint16_t port, std::uint32_t *value, std::uint8_t size);
int TAVRIN_STDCALL SetPortVal(std::uint16_t port, std::uint32_t value, std::uint8_t size);
int TAVRIN_STDCALL SetPortValReg(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                 const std::uint32_t registers[7]);
int TAVRIN_STDCALL Xelt_ReadMSR(std::uint32_t index, std::uint32_t value[2]);
int TAVRIN_STDCALL Xelt_WriteMSR(std::uint32_t index, const std::uint32_t value[2]);
int TAVRIN_STDCALL Xelt_ReadCPUID(std::uint32_t leaf, std::uint32_t subleaf, std::uint32_t regs[4]);
void *TAVRIN_STDCALL MapPhysToLin(XELT_PHYS physical, std::uint32_t length, XELT_HANDLE *handle);
int TAVRIN_STDCALL UnmapPhysicalMemory(XELT_HANDLE handle, void *linear);
XELT_PHYS TAVRIN_STDCALL AllocatePhysMemory(std::uint32_t size, XELT_HANDLE *handle);
int TAVRIN_STDCALL FreePhysMemory(XELT_HANDLE handle);
void TAVRIN_STDCALL SEG32_CALLBACK(std::uint64_t callback, void *record);
}
