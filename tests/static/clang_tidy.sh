#!/bin/sh
# Runs clang-tidy, with the checks of the repository's .clang-tidy, over the
# library sources of the given folders as BUILD_DIR compiles them; any
# finding fails:
#   clang_tidy.sh BUILD_DIR SOURCE_DIR FOLDER...
set -eu
build_dir=$1
source_dir=$2
shift 2

# clang does not know every option g++ is given; the copy of the
# compilation database that clang-tidy reads leaves those out.
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
sed 's/ -fno-gnu-unique//g' "$build_dir/compile_commands.json" >"$database/compile_commands.json"

"$(dirname "$0")/library_sources.sh" "$build_dir" "$source_dir" "$@" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$database" --quiet
