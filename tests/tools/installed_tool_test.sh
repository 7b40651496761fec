#!/bin/sh
# tavrin installed under a prefix of its own finds what it installed,
# relative to itself: the board profiles, and the schema that the board file
# it writes names; the schema of its JSON is installed beside the profiles.
#   installed_tool_test.sh CMAKE BUILD_DIR WORK_DIR
set -eu
cmake=$1
build_dir=$2
work_dir=$3

fail() {
  echo "installed tavrin: $*" >&2
  exit 1
}

rm -rf "$work_dir"
prefix=$work_dir/prefix
board=$work_dir/board
"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null
tavrin=$prefix/bin/tavrin

"$tavrin" board profiles | grep -q '^other-variant ' || fail "board profiles does not list other-variant"
"$tavrin" board init --profile other-variant --board "$board" >/dev/null
schema=$(sed -n 's/^  "\$schema": "\(.*\)",$/\1/p' "$board/board.json")
[ "$schema" = "$prefix/share/tavrin/boards/board.schema.json" ] || fail "the board file names the schema '$schema'"
"$tavrin" get "New CPU Installed" --board "$board" >/dev/null || fail "get on the profile's board failed"
[ -f "$prefix/share/tavrin/output.schema.json" ] || fail "the schema of its JSON is not installed"
