// Calling convention and symbol visibility at the edges of the libraries.
#pragma once

// On 32-bit Windows every function that crosses a library boundary is
// __stdcall; on 64-bit Windows and on Linux there is one C convention.
#if defined(_WIN32) && !defined(_WIN64)
#define TAVRIN_STDCALL __stdcall
#else
#define TAVRIN_STDCALL
#endif

// Exports of the board libraries; on Windows their names come from .def files.
#if defined(_WIN32)
#define TAVRIN_EXPORT
#else
#define TAVRIN_EXPORT __attribute__((visibility("default")))
#endif
