#!/usr/bin/env bash
# Renames made by hand before the naming fixes of scripts/style.sh, for the few identifiers
# whose mechanical new name would collide with a name already in scope (the tool's rename
# of gPngWarningHandler, for one, would hide the function PngWarningHandler()).
# Each line: file, old name, new name; the name is replaced as a whole word in the code of
# the file (not in comments or string literals). A line is skipped when its file is gone,
# the old name no longer occurs in it, or the new name already does.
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
  OLD=$old NEW=$new perl -i -pe '
    my ($code, $comment) = m{^((?:[^"/]|"(?:[^"\\]|\\.)*"|/(?!/))*)(.*)$}s;
    $code =~ s{("(?:[^"\\]|\\.)*")|(?<![.>:])\b\Q$ENV{OLD}\E\b}{defined $1 ? $1 : $ENV{NEW}}ge;
    $_ = $code . $comment;' "$file"
  echo "style-renames: $file: $old -> $new"
done < <(sed -n '/^: <<.LIST.$/,/^LIST$/p' "$0" | sed '1d;$d')
exit 0

: <<'LIST'
platform/imaging/Picture.cpp gMaxPixels PixelLimit
platform/imaging/Picture.cpp gPngWarningHandler InstalledPngWarningHandler
tests/imaging/Picture_test.cpp gWarnings WarningCount
# a parameter `mode` would become the nested type Mode used in the same function
platform/FileStream.h mode OpenMode
platform/FileStream.cpp mode OpenMode
# `step` would become the template parameter Step, `e` the template parameter E
platform/FileStream.cpp step DoStep
tests/platform/FileStream_test.cpp E TException
# locals that would take the name of a function or a global used beside them
platform/imaging/RowResampler.cpp sum Total
platform/imaging/RowResampler.cpp kernel KernelIndex
tests/imaging/ResizeTransform_test.cpp psnr PsnrDb
# names that would repeat their type (Moved Moved, Row Row) or hide the member they set
platform/FileStream.cpp moved Outcome
platform/imaging/BmpReader.cpp mask ChannelMask
tests/generator/ThumbnailCorpus_test.cpp want Wanted
tests/platform/HelpFile_test.cpp row Case
LIST
