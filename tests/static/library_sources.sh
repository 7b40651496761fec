#!/bin/sh
# Prints the sources of the given folders that the build in BUILD_DIR
# compiles, one per line, from its compilation database:
#   library_sources.sh BUILD_DIR SOURCE_DIR FOLDER...
set -eu
build_dir=$1
source_dir=$2
shift 2
for folder in "$@"; do
  grep -o "\"file\": \"$source_dir/$folder/[^\"]*\"" "$build_dir/compile_commands.json" |
    sed 's/^"file": "//; s/"$//'
done | sort -u
