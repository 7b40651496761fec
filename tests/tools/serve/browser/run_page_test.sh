#!/bin/sh
# Installs the browser test's npm packages as the lock file pins them (no
# browser is downloaded: the test drives Debian's chromium), then runs it:
#   run_page_test.sh SOURCE_DIR WORK_DIR TAVRIN ITEM_LIBRARY FLASH_TOOL_DIR
set -eu
source_dir=$1
work_dir=$2
mkdir -p "$work_dir"
if ! cmp -s "$source_dir/package-lock.json" "$work_dir/package-lock.json" || [ ! -d "$work_dir/node_modules" ]; then
  cp "$source_dir/package.json" "$source_dir/package-lock.json" "$work_dir/"
  (cd "$work_dir" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
fi
PATH=$5:$PATH TAVRIN=$3 ITEM_LIBRARY=$4 MODULES=$work_dir ARTEFACTS=$work_dir/artefacts exec node --test "$source_dir/page_test.mjs"
