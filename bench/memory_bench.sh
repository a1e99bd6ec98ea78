#!/usr/bin/env bash
# Resident memory of Tessivo's preview and of velaro's run, for one or more builds side by
# side: each given memory_bench (default build/bench/memory_bench) in turn, three rounds.
#
#   bench/memory_bench.sh [--set DIR] [--previews] [memory_bench ...]
#
# Over the photo set of photo_bench.sh (made first when missing): the preview of the largest
# progressive JPEG, and the album of a folder of 40 photographs (the progressive and baseline
# ones, repeated under other names). With --previews instead: Tessivo's previews in a row, each
# build as it is and again with the memory given back after every preview (--return-each):
# the largest progressive JPEG previewed 5 times, and 20 large photographs (the progressive
# ones, repeated under other names) gone through with the Down key.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

set_dir=/tmp/lv-photo-set
previews=0
benches=()
while [ $# -gt 0 ]; do
  case $1 in
    --set) set_dir=$2; shift 2 ;;
    --previews) previews=1; shift ;;
    *) benches+=("$1"); shift ;;
  esac
done
[ ${#benches[@]} -gt 0 ] || benches=("$root/build/bench/memory_bench")
for b in "${benches[@]}"; do
  [ -x "$b" ] || { echo "no memory_bench at $b (build the project first)" >&2; exit 1; }
done
[ -f "$set_dir/.complete" ] || "$root/bench/photo_bench.sh" --set "$set_dir" --set-only

large=$(ls -S "$set_dir"/progressive/*.jpg | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/preview"
ln "$large" "$work/preview/" 2>/dev/null || cp "$large" "$work/preview/"
photos=("$set_dir"/progressive/*.jpg "$set_dir"/baseline/*.jpg)

if [ $previews = 1 ]; then
  mkdir -p "$work/keys"
  large_photos=("$set_dir"/progressive/*.jpg)
  for i in $(seq 1 20); do
    p=${large_photos[$(((i - 1) % ${#large_photos[@]}))]}
    ln "$p" "$work/keys/$(printf 'photo%02d' "$i").jpg" 2>/dev/null ||
      cp "$p" "$work/keys/$(printf 'photo%02d' "$i").jpg"
  done
  for round in 1 2 3; do
    for b in "${benches[@]}"; do
      for each in "" --return-each; do
        echo "== $b ${each:-(as built)}, round $round: $(basename "$large") 5 times"
        "$b" $each same "$work/preview/$(basename "$large")" 5
        echo "== $b ${each:-(as built)}, round $round: 20 photographs by the Down key"
        "$b" $each keys "$work/keys"
      done
    done
  done
  exit 0
fi

for round in 1 2 3; do
  for b in "${benches[@]}"; do
    echo "== $b, round $round"
    "$b" preview "$work/preview/$(basename "$large")"
    rm -rf "$work/album"
    mkdir -p "$work/album"
    for i in $(seq 1 40); do
      p=${photos[$(((i - 1) % ${#photos[@]}))]}
      ln "$p" "$work/album/$(printf 'photo%02d' "$i").jpg" 2>/dev/null ||
        cp "$p" "$work/album/$(printf 'photo%02d' "$i").jpg"
    done
    "$b" album "$work/album"
  done
done
