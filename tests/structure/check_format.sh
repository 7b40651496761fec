#!/bin/sh
# Checks that every source of ours is formatted as .clang-format says:
#   check_format.sh SOURCE_DIR
set -eu
cd "$1"
find bench common contract flash host items recorder sim tests tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
  -print0 2>/dev/null | xargs -0 clang-format --dry-run --Werror
