#!/usr/bin/env bash
# The processor time of velaro's command-line run over one picture with a "Settings.ini" that
# holds only its keys, and with a line of a mebibyte of garbage before them, for one or more
# builds side by side (three rounds, the programs taking turns).
#
#   bench/settings_start.sh <velaro> [<velaro> ...]
#
# Each program runs from a folder of its own (its "Settings.ini" is the one beside it), with the
# substitute picture and the help file of its build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || { echo "usage: $0 <velaro> [<velaro> ...]" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics"
cp "$root/tests/data/libjpeg-turbo-testimages/testorig.jpg" "$work/pics/"
# (the first two stop on a broken pipe once the last has its mebibyte)
head -c 3000000 /dev/urandom | tr -d '\r\n' | head -c 1048576 >"$work/garbage" || true
keys='[Settings]\r\nLaunchDefaultBrowser=0\r\nExitAfterGenerating=1\r\n'
i=0
for p in "$@"; do
  i=$((i + 1))
  mkdir -p "$work/bin$i"
  cp "$p" "$(dirname "$p")/default.jpg" "$(dirname "$p")/lumivar.hlp" "$work/bin$i/"
done
for round in 1 2 3; do
  i=0
  for p in "$@"; do
    i=$((i + 1))
    for kind in keys garbage; do
      if [ $kind = garbage ]; then
        { cat "$work/garbage"; printf '\r\n'; printf "$keys"; } >"$work/bin$i/Settings.ini"
      else
        printf "$keys" >"$work/bin$i/Settings.ini"
      fi
      rm -rf "$work/pics/lvdata" "$work"/pics/*.html
      TIMEFORMAT='%U %S'
      { time env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
        "$work/bin$i/velaro" "$work/pics" >/dev/null 2>&1 || true; } 2>"$work/time"
      cpu=$(awk '{printf "%.2f", $1 + $2}' "$work/time")
      printf 'round %d  %-50s %-8s %s s of processor time\n' "$round" "$p" "$kind" "$cpu"
    done
  done
done
