// The library's three exports take four words each and do nothing.
#include <cstdint>

#include "contract/abi.h"

// The C++ name main is reserved for the program's entry, so the export is
// named LibraryMain here and published as "main" (by its symbol name on
// Linux, by the .def file on Windows).
#if defined(_WIN32)
#define EXPORTED_AS_MAIN
#else
#define EXPORTED_AS_MAIN __asm__("main")
#endif

extern "C" {
TAVRIN_EXPORT void TAVRIN_STDCALL LibraryMain(std::uint32_t, std::uint32_t, std::uint32_t,
                                              std::uint32_t) EXPORTED_AS_MAIN;
TAVRIN_EXPORT void TAVRIN_STDCALL mainA(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);
TAVRIN_EXPORT void TAVRIN_STDCALL mainW(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);

void TAVRIN_STDCALL LibraryMain(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}

void TAVRIN_STDCALL mainA(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  LibraryMain(a, b, c, d);
}

void TAVRIN_STDCALL mainW(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  LibraryMain(a, b, c, d);
}
}
