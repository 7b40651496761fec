#!/bin/sh
# Checks that an object of memory functions calls none of them, so that none
# can end up calling itself:
#   check_memory_functions.sh OBJDUMP OBJECT...
# A call into another object leaves a relocation naming the function; a call
# within the object is resolved by the assembler and leaves none, so the
# disassembly's branches to the start of a function are refused as well.
set -eu
objdump=$1
shift

functions='_?(memcpy|memset|memcmp|memchr)'
status=0
for object in "$@"; do
  found=$("$objdump" -d -r "$object" | grep -E \
    -e "[[:space:]]R_[[:alnum:]_]+[[:space:]]+${functions}\$" \
    -e "[[:space:]]IMAGE_REL_[[:alnum:]_]+[[:space:]]+${functions}\$" \
    -e "[[:space:]]DISP32[[:space:]]+${functions}\$" \
    -e "(call|jmp)[a-z]*[[:space:]].*<${functions}>\$" || true)
  if [ -n "$found" ]; then
    printf '%s: calls a memory function:\n%s\n' "$object" "$found" >&2
    status=1
  fi
done
exit $status
