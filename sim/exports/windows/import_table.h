// A loaded DLL's imports pointed elsewhere: after the loader has bound the
// DLL, the entries of its import address table for one library are
// replaced by functions of the program's, each keeping the function the
// loader had bound so that it can pass calls on.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>

namespace windows_imports {

struct ImportRebinding {
  const char *name;   // the imported function
  void **bound;       // receives the function the loader had bound, if not null
  void *replacement;  // what the DLL calls from now on
};

// Rebinds those of the names that the module imports from the library, and
// gives how many it rebound; nothing if an entry could not be rewritten.
std::optional<std::size_t> rebind_imports(HMODULE module, const char *library,
                                          std::span<const ImportRebinding> rebindings);

}  // namespace windows_imports
