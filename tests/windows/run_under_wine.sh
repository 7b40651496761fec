#!/bin/sh
# Runs a Windows test program under Wine, its output passed on through a
# file: Wine's own processes, which the first program of a run starts,
# inherit that program's output and live to the end of the run, and ctest
# would count a test whose output they hold open as running until then.
#   run_under_wine.sh PROGRAM [ARGUMENT...]
output=$(mktemp) || exit 1
trap 'rm -f "$output"' EXIT
status=0
wine "$@" >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
