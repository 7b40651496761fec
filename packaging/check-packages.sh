#!/bin/sh
# Makes the Debian package (in build/linux-x64) and the Windows zip (in
# build/win-x64) from the four builds, unpacks the Debian package into a
# scratch root, as dpkg would install it, and the zip beside it, and runs
# the tools from there on a board of their own (the Windows ones under
# Wine); prints each package's size.
set -eu
cd "$(dirname "$0")/.."
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

for build in linux-x64 win-x64; do
  rm -rf "build/$build/packages"
  (cd "build/$build" && cpack >/dev/null)
done
deb=$(ls build/linux-x64/packages/*.deb)
zip=$(ls build/win-x64/packages/*.zip)

dpkg -x "$deb" "$root"
for file in usr/bin/tavrin usr/bin/tavrin-flash usr/share/man/man1/tavrin.1 \
  usr/share/bash-completion/completions/tavrin usr/share/tavrin/boards/board.schema.json \
  usr/share/doc/tavrin/README; do
  [ -e "$root/$file" ] || { echo "the Debian package has no /$file" >&2; exit 1; }
done
# Only the package's own folders: nothing from the build machine.
"$root/usr/bin/tavrin" list --board "$root/board" | grep -q '^10080003  Fast Boot ' ||
  { echo "tavrin list from the Debian package's root does not list Fast Boot" >&2; exit 1; }
"$root/usr/bin/tavrin-flash" info --board "$root/board" >/dev/null

unzip -q "$zip" -d "$root/zip"
windows=$root/zip/$(basename "$zip" .zip)
wine "$windows/x86/bin/tavrin.exe" list --board "$root/board" | grep -q '^10080003  Fast Boot ' ||
  { echo "tavrin.exe list from the zip does not list Fast Boot" >&2; exit 1; }
wine "$windows/x86/bin/tavrin.exe" board profiles | grep -q '^other-variant ' ||
  { echo "tavrin.exe from the zip finds no board profiles" >&2; exit 1; }
wine "$windows/x64/bin/tavrin-flash.exe" info --board "$root/board" >/dev/null
for package in "$deb" "$zip"; do
  echo "$(basename "$package") $(wc -c <"$package") bytes"
done
