#!/bin/sh
# Xelt.dll takes the board that $TAVRIN_BOARD_DIR describes under a program
# that knows nothing of it, and keeps what the program changed there; a
# program with a board of its own (tavrin.exe) leaves that directory alone.
#   environment_board_test.sh WINE PROBE TAVRIN PROFILES WORK_DIR
set -eu
wine=$1
probe_program=$2
tavrin=$3
profiles=$4
work=$5

fail() {
  echo "environment board: $*" >&2
  exit 1
}

# The probe's output, without the line end's carriage return.
probe() {
  "$wine" "$probe_program" "$@" | tr -d '\r'
}

rm -rf "$work"
mkdir -p "$work"
board=$work/board

# Without the variable the board is the one as shipped, and kept nowhere.
unset TAVRIN_BOARD_DIR
probe cmos 0x40 0x5a
[ "$(probe cmos 0x40)" = 0x0 ] || fail "a board kept without the variable"

# With it, a write is there for the next program.
export TAVRIN_BOARD_DIR="$board"
probe cmos 0x40 0x5a
[ -f "$board/nvram.json" ] || fail "nothing saved into the directory"
[ "$(probe cmos 0x40)" = 0x5a ] || fail "the CMOS byte written is not read back"

# The board is the one its board file describes.
[ "$(probe pci-vendor 2)" != 0xffffffff ] || fail "no graphics on the shipped board"
cp "$profiles/no-integrated-graphics.json" "$board/board.json"
[ "$(probe pci-vendor 2)" = 0xffffffff ] || fail "the board file's graphics are there"

# A broken board file stops the program before it runs.
echo '{' >"$board/board.json"
if "$wine" "$probe_program" cmos 0x40 >"$work/out" 2>"$work/err"; then
  fail "a program ran on a broken board file"
fi
grep -q "^Xelt.dll: .*board.json:1: " "$work/err" || fail "no reason given: $(cat "$work/err")"

# A program with a board of its own saves that one only.
export TAVRIN_BOARD_DIR="$work/own"
"$wine" "$tavrin" set "Fast Boot" 1 --save --board "$work/elsewhere" >/dev/null
[ -f "$work/elsewhere/nvram.json" ] || fail "tavrin.exe did not save its own board"
[ ! -e "$work/own" ] || fail "tavrin.exe --board wrote into \$TAVRIN_BOARD_DIR too"
