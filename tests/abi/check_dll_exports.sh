#!/bin/sh
# Checks that a Windows DLL exports exactly the given undecorated names:
#   check_dll_exports.sh OBJDUMP DLL EXPORT...
set -eu
objdump=$1
dll=$2
shift 2

exports=$("$objdump" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort)
expected=$(printf '%s\n' "$@" | sort)
if [ "$exports" != "$expected" ]; then
  echo "$dll: exports $(echo $exports) instead of $(echo $expected)" >&2
  exit 1
fi
echo "$dll: exports $(echo $exports)"
