#!/usr/bin/env bash
# Tessivo's previews in a row, for one or more builds side by side: each given preview_bench
# (default build/bench/preview_bench) in turn, three rounds, each build as it is and again with
# the memory given back after every preview (--return-each).
#
#   bench/preview_bench.sh [--set DIR] [preview_bench ...]
#
# Over the photo set of photo_bench.sh (made first when missing): the largest progressive JPEG
# previewed 5 times, and 20 large photographs (the progressive ones, repeated under other names
# when there are fewer) gone through with the Down key.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

set_dir=/tmp/lv-photo-set
benches=()
while [ $# -gt 0 ]; do
  case $1 in
    --set) set_dir=$2; shift 2 ;;
    *) benches+=("$1"); shift ;;
  esac
done
[ ${#benches[@]} -gt 0 ] || benches=("$root/build/bench/preview_bench")
for b in "${benches[@]}"; do
  [ -x "$b" ] || { echo "no preview_bench at $b (build the project first)" >&2; exit 1; }
done
[ -f "$set_dir/.complete" ] || "$root/bench/photo_bench.sh" --set "$set_dir" --set-only

large=$(ls -S "$set_dir"/progressive/*.jpg | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/same" "$work/keys"
ln "$large" "$work/same/" 2>/dev/null || cp "$large" "$work/same/"
photos=("$set_dir"/progressive/*.jpg)
for i in $(seq 1 20); do
  p=${photos[$(((i - 1) % ${#photos[@]}))]}
  ln "$p" "$work/keys/$(printf 'photo%02d' "$i").jpg" 2>/dev/null ||
    cp "$p" "$work/keys/$(printf 'photo%02d' "$i").jpg"
done

for round in 1 2 3; do
  for b in "${benches[@]}"; do
    for each in "" --return-each; do
      echo "== $b ${each:-(as built)}, round $round: $(basename "$large") 5 times"
      "$b" $each same "$work/same/$(basename "$large")" 5
      echo "== $b ${each:-(as built)}, round $round: 20 photographs by the Down key"
      "$b" $each keys "$work/keys"
    done
  done
done
