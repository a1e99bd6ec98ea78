#!/usr/bin/env bash
# A repeatable photo benchmark: makes a set of photographs from Debian's wallpaper packages,
# then runs thumbnail_bench on it with ImageMagick timed beside it.
#
#   bench/photo_bench.sh [options] [thumbnail_bench ...]
#     --set DIR     where the set is made (default /tmp/lv-photo-set; made once, then kept)
#     --reps N      repetitions per file (default 7)
#     --no-magick   leave ImageMagick out
#     --set-only    make the set (when it is not there yet) and run nothing
#   Each thumbnail_bench given (default: build/bench/thumbnail_bench) runs on the same set in
#   turn, so that two builds can be compared in one run.
#
# The set, from the photographs of lomiri-wallpapers-16.04 and lomiri-wallpapers-20.04 (the
# Ubuntu wallpaper photographs, 1.5 to 20 MP):
#   baseline/     every photograph as a sequential (baseline) JPEG, losslessly (jpegtran)
#   progressive/  the photographs of 12 MP or more as progressive JPEGs, losslessly, and each
#                 of them again re-encoded with 4:4:4 sampling (djpeg | cjpeg)
#   grey/         every photograph as a grey baseline JPEG (djpeg -grayscale | cjpeg), and
#                 those of 12 MP or more also as grey progressive JPEGs
#   refused/      a 200 MB file whose header declares a picture beyond the size limit
# Packages: lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 libjpeg-turbo-progs imagemagick
# (installed with apt-get when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

set_dir=/tmp/lv-photo-set
reps=7
magick=1
set_only=0
benches=()
while [ $# -gt 0 ]; do
  case $1 in
    --set) set_dir=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --no-magick) magick=0; shift ;;
    --set-only) set_only=1; shift ;;
    *) benches+=("$1"); shift ;;
  esac
done
[ ${#benches[@]} -gt 0 ] || benches=("$root/build/bench/thumbnail_bench")
[ $set_only = 1 ] && benches=()
for b in "${benches[@]}"; do
  [ -x "$b" ] || { echo "no thumbnail_bench at $b (build the project first)" >&2; exit 1; }
done

packages=(lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 libjpeg-turbo-progs)
[ $magick = 1 ] && packages+=(imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}" >&2
  sudo=
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
    { $sudo apt-get update >/dev/null && $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
fi

# The photographs: every JPEG of the first package, and the two photographs of the second.
photos=()
while IFS= read -r f; do
  case $f in *.jpg) photos+=("$f") ;; esac
done < <(dpkg -L lomiri-wallpapers-16.04 | sort)
for f in Infinite-Sea_by_Aury88.jpg Kleiber_by_Lukas_Baubkus.jpg; do
  photos+=("$(dpkg -L lomiri-wallpapers-20.04 | grep "/$f\$")")
done

# Width times height of a JPEG, from its frame header.
pixels() {
  python3 - "$1" <<'EOF'
import sys
d = open(sys.argv[1], 'rb').read()
i = 2
while d[i + 1] not in (0xC0, 0xC1, 0xC2):
    i += 2 + (d[i + 2] << 8 | d[i + 3])
print((d[i + 5] << 8 | d[i + 6]) * (d[i + 7] << 8 | d[i + 8]))
EOF
}

if [ ! -f "$set_dir/.complete" ]; then
  rm -rf "$set_dir"
  mkdir -p "$set_dir/baseline" "$set_dir/progressive" "$set_dir/grey" "$set_dir/refused"
  for f in "${photos[@]}"; do
    name=$(basename "$f" .jpg)
    jpegtran -copy none -optimize -outfile "$set_dir/baseline/$name.jpg" "$f"
    djpeg -grayscale "$f" | cjpeg -grayscale -quality 92 -optimize \
      -outfile "$set_dir/grey/$name.jpg"
    if [ "$(pixels "$f")" -ge 12000000 ]; then
      jpegtran -copy none -progressive -outfile "$set_dir/progressive/$name.jpg" "$f"
      djpeg "$f" | cjpeg -quality 92 -sample 1x1 -progressive \
        -outfile "$set_dir/progressive/$name-444.jpg"
      djpeg -grayscale "$f" | cjpeg -grayscale -quality 92 -progressive \
        -outfile "$set_dir/grey/$name-progressive.jpg"
    fi
  done
  # A real header (the first 4 KB of a photograph) declaring 20000 x 20000, then 200 MB.
  first=$(ls "$set_dir/baseline"/*.jpg | head -n 1)
  python3 - "$first" "$set_dir/refused/huge.jpg" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
i = 2
while data[i + 1] not in (0xC0, 0xC1, 0xC2):
    i += 2 + (data[i + 2] << 8 | data[i + 3])
data[i + 5:i + 9] = (20000).to_bytes(2, 'big') * 2
with open(sys.argv[2], 'wb') as out:
    out.write(data)
    chunk = bytes(range(256)) * 4096
    while out.tell() < 200 * 1024 * 1024:
        out.write(chunk)
EOF
  touch "$set_dir/.complete"
fi

[ $set_only = 1 ] && exit 0

convert=
if [ $magick = 1 ]; then
  . "$root/bench/imagemagick.sh"
  convert=$(imagemagick_convert)
fi

# Part by part, each bench in turn, so that builds compared meet the same machine load.
for part in baseline progressive grey refused; do
  for b in "${benches[@]}"; do
    echo "== $b: $part ($(ls "$set_dir/$part" | wc -l) files)"
    if [ -n "$convert" ] && [ $part != refused ]; then
      LV_BENCH_CONVERT=$convert "$b" "$set_dir/$part" "$reps"
    else
      "$b" "$set_dir/$part" "$reps"
    fi
  done
done
