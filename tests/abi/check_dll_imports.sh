#!/bin/sh
# Checks that a Windows DLL imports nothing beyond what it may use:
#   check_dll_imports.sh OBJDUMP DLL LIBRARY=NAME,NAME... ...
# Each LIBRARY=... names a DLL it may import from and the functions it may
# take from it; any other DLL or function fails the check.
set -eu
objdump=$1
dll=$2
shift 2

imports=$("$objdump" -p "$dll" | awk '
  /^[[:space:]]*DLL Name:/ { library = $3; next }
  /^[[:space:]]*$/ { library = "" }
  library != "" && $1 ~ /^[0-9a-f]+$/ && NF == 3 { print library " " $3 }')

status=0
for pair in $(printf '%s\n' "$imports" | tr ' ' '='); do
  library=${pair%%=*}
  function=${pair#*=}
  allowed=""
  for rule in "$@"; do
    [ "${rule%%=*}" = "$library" ] && allowed=${rule#*=}
  done
  if ! printf '%s\n' "$allowed" | tr ',' '\n' | grep -qx "$function"; then
    echo "$dll: imports $function from $library, which it may not" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "$dll: imports only what it may"
exit $status
