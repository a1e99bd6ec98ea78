#!/usr/bin/env bash
# Times ImageMagick's thumbnail of each JPEG and PNG of a folder, one thread, and prints
# "<file name> <median milliseconds>" lines for thumbnail_bench's third argument.
#   imagemagick_thumbs.sh <folder> [repetitions]   (CONVERT=... picks the binary)
set -euo pipefail
folder=$1
reps=${2:-5}
. "$(dirname "$0")/imagemagick.sh"
convert=$(imagemagick_convert)
out=$(mktemp --suffix=.jpg)
trap 'rm -f "$out"' EXIT
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1
for f in "$folder"/*.jpg "$folder"/*.jpeg "$folder"/*.png; do
  [ -f "$f" ] || continue
  "$convert" "$f" -filter Lanczos -resize 100x100 -quality 85 -interlace JPEG "$out" # warm-up
  times=()
  for ((i = 0; i < reps; i++)); do
    start=$(date +%s%N)
    "$convert" "$f" -filter Lanczos -resize 100x100 -quality 85 -interlace JPEG "$out"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  printf '%s %s\n' "$(basename "$f")" "$(awk -v u="$median" 'BEGIN {printf "%.1f", u / 1000}')"
done
