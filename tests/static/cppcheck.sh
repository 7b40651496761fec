#!/bin/sh
# Runs cppcheck over the library sources of the given folders as BUILD_DIR
# compiles them; any warning fails:
#   cppcheck.sh BUILD_DIR SOURCE_DIR FOLDER...
set -eu
build_dir=$1
source_dir=$2
shift 2

filters=""
for folder in "$@"; do
  filters="$filters --file-filter=$source_dir/$folder/*"
done
# shellcheck disable=SC2086
cppcheck --project="$build_dir/compile_commands.json" $filters \
  --enable=warning,performance,portability --inline-suppr --quiet \
  -j "$(nproc)" --error-exitcode=1
