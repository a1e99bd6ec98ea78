#!/usr/bin/env bash
# Renames made by hand before the naming fixes of scripts/style.sh, for the few identifiers
# whose mechanical new name would collide with a name already in scope (the tool's rename
# of gPngWarningHandler, for one, would hide the function PngWarningHandler()).
# Each line: file, old name, new name. A line is skipped when its file is gone, the old
# name no longer occurs in it, or the new name already does.
set -euo pipefail
cd "$(dirname "$0")/.."

while read -r file old new; do
  [ -z "$file" ] || [ "${file:0:1}" = "#" ] && continue
  [ -f "$file" ] || continue
  grep -qw -- "$old" "$file" || continue
  if grep -qw -- "$new" "$file"; then
    echo "style-renames: $file already uses $new, $old left for the tool" >&2
    continue
  fi
  sed -i -E "s/\\b$old\\b/$new/g" "$file"
  echo "style-renames: $file: $old -> $new"
done <<'LIST'
platform/imaging/Picture.cpp gMaxPixels PixelLimit
platform/imaging/Picture.cpp gPngWarningHandler InstalledPngWarningHandler
tests/imaging/Picture_test.cpp gWarnings WarningCount
LIST
