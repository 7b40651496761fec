// A loaded DLL's imports pointed elsewhere: after the loader has bound the
// DLL, the entries of its import address table for one library are
// replaced by functions of the program's, each keeping the function the
// loader had bound so that it can pass calls on.
#pragma once

#include <windows.h>

#include <span>

namespace windows_bench {

struct ImportRebinding {
  const char *name;   // the imported function
  void **bound;       // receives the function the loader had bound, if not null
  void *replacement;  // what the DLL calls from now on
};

// Rebinds the module's imports of those names from the library; false
// unless every one of them was found and rebound.
bool rebind_imports(HMODULE module, const char *library, std::span<const ImportRebinding> rebindings);

}  // namespace windows_bench
