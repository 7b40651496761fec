#!/bin/bash
# Every shell example in the README, run as written against a scratch board
# directory, from a folder laid out as a clone whose build/ holds this
# build: build/linux-x86 is this build tree, build/linux-x64 its sibling
# when that preset is built too. `tavrin` alone is the build's, on PATH;
# DIR is the scratch board directory.
#
# Left out, each for its reason: the lines that build or run the test
# suites, the fuzzers or the benchmarks (scripts/..., cmake ...), which this
# test is a part of, and those that make the packages (cd build/... &&
# cpack), which the test command's packages stage runs; the Windows tools'
# lines (wine ...), whose builds the Windows presets test; lines naming
# build/linux-x64 when that preset is not built here. `tavrin serve` runs until Ctrl-C: it must print its address,
# and then it is interrupted.
#   readme_examples_test.sh README BUILD_DIR WORK_DIR
set -u
readme=$(realpath "$1")
build_dir=$(cd "$2" && pwd)
work_dir=$3

rm -rf "$work_dir"
mkdir -p "$work_dir/clone/build" "$work_dir/board"
ln -s "$build_dir" "$work_dir/clone/build/linux-x86"
x64_build=$(dirname "$build_dir")/linux-x64
[ -x "$x64_build/bin/tavrin-flash" ] && ln -s "$x64_build" "$work_dir/clone/build/linux-x64"
export TAVRIN_BOARD_DIR=$work_dir/board
export PATH=$build_dir/bin:$PATH
cd "$work_dir/clone" || exit 1

# The examples: the lines of the ```sh blocks, a line ending in a backslash
# joined to the next.
examples=$(awk '
  /^```sh$/ { inside = 1; next }
  /^```/ { inside = 0; next }
  inside && /\\$/ { sub(/\\$/, ""); held = held $0; next }
  inside { print held $0; held = "" }
' "$readme")

failed=0
ran=0
left_out=0
while IFS= read -r example; do
  command=${example//DIR/$TAVRIN_BOARD_DIR}
  case $command in
    scripts/* | cmake\ * | cd\ build/*\ \&\&\ cpack* | wine\ *)
      left_out=$((left_out + 1))
      continue
      ;;
    *build/linux-x64/*)
      if [ ! -e build/linux-x64 ]; then
        echo "left out, build/linux-x64 is not built here: $example"
        left_out=$((left_out + 1))
        continue
      fi
      ;;
  esac
  ran=$((ran + 1))
  if [[ $command == "tavrin serve"* ]]; then
    rm -f "$work_dir/serve.out"
    mkfifo "$work_dir/serve.out"
    bash -c "exec ${command%%#*}" >"$work_dir/serve.out" 2>"$work_dir/serve.err" &
    server=$!
    exec 3<"$work_dir/serve.out"
    IFS= read -r address <&3
    kill -INT "$server" 2>/dev/null
    wait "$server"
    status=$?
    exec 3<&-
    if [[ $address != http://127.0.0.1:*/#token=* || $status -ne 0 ]]; then
      echo "FAILED (exit $status, printed '$address'): $example"
      cat "$work_dir/serve.err"
      failed=$((failed + 1))
    fi
    continue
  fi
  if ! output=$(bash -o pipefail -c "$command" 2>&1); then
    echo "FAILED: $example"
    echo "$output"
    failed=$((failed + 1))
  fi
done <<<"$examples"

echo "$ran examples run, $left_out left out, $failed failed"
[ "$ran" -gt 0 ] && [ "$failed" -eq 0 ]
