#!/bin/sh
# Checks the binary edge of a board library built for Linux:
#   check_shared_library.sh LIBRARY EXPORT...
# The library must export exactly the given names, define none of the driver,
# host and service functions it imports, and import no heap function.
set -eu
library=$1
shift

fail() {
  echo "$library: $*" >&2
  exit 1
}

imported_interface='GetPortVal SetPortVal SetPortValReg Xelt_ReadMSR Xelt_WriteMSR Xelt_ReadCPUID MapPhysToLin
UnmapPhysicalMemory AllocatePhysMemory FreePhysMemory SEG32_CALLBACK Register OutputDebugStringA Sleep
GetTickCount LoadLibraryA GetProcAddress GetSystemFirmwareTable'

# Symbols the linker itself defines in every shared object.
linker_symbols='^(_init|_fini|_edata|_end|__bss_start)$'

exports=$(nm -D --defined-only "$library" | awk '{print $3}' | sed 's/@.*//' | grep -Ev "$linker_symbols" | sort)
expected=$(printf '%s\n' "$@" | sort)
[ "$exports" = "$expected" ] || fail "exports $(echo $exports) instead of $(echo $expected)"

for name in $imported_interface; do
  if printf '%s\n' $exports | grep -qx "$name"; then
    fail "defines $name, which the loading process supplies"
  fi
done

# Imports carry their symbol version (malloc@GLIBC_2.0); the name is what counts.
heap=$(nm -D --undefined-only "$library" | awk '{print $2}' | sed 's/@.*//' |
  grep -E '^(malloc|calloc|realloc|free|_Znw.*|_Zna.*|_Zdl.*|_Zda.*)$' || true)
[ -z "$heap" ] || fail "imports heap functions: $(echo $heap)"

echo "$library: exports $(echo $exports), no heap imports"
