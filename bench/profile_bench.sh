#!/usr/bin/env bash
# A processor profile of velaro's offscreen run over 4000 different 640 x 480 JPEGs, for one
# or more builds side by side: where the time goes, and the shares of mapping and unmapping
# files, of reading them, of the JPEG decoding and of computing the resampling weights (which
# the pictures of one size share). perf samples the processor clock (a
# software event: it needs no hardware counters, which a virtual machine may lack); the
# shares count every sample below the call (children included).
#
#   bench/profile_bench.sh [--pictures N] [--work DIR] <velaro> [<velaro> ...]
#
# The pictures are made once by scale_bench (kept in DIR/pictures, default /tmp/lv-scale),
# which also times the runs. Packages: linux-perf (installed with apt-get when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

count=4000
work=/tmp/lv-scale
programs=()
while [ $# -gt 0 ]; do
  case $1 in
    --pictures) count=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) programs+=("$1"); shift ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || { echo "usage: $0 [--pictures N] [--work DIR] <velaro> ..." >&2; exit 2; }
if ! command -v perf >/dev/null; then
  sudo=
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends linux-perf >/dev/null
fi

# Makes the pictures and times the runs, the programs taking turns.
[ "${LV_PROFILE_NO_TIMING:-0}" = 1 ] || "$root/build/bench/scale_bench" --sizes "$count" --work "$work" "${programs[@]}"

i=0
for p in "${programs[@]}"; do
  i=$((i + 1))
  run="$work/profile-$i"
  rm -rf "$run"
  mkdir -p "$run/bin" "$run/pics"
  cp "$p" "$(dirname "$p")/default.jpg" "$(dirname "$p")/lumivar.hlp" "$run/bin/"
  printf '[Settings]\nLaunchDefaultBrowser=0\nExitAfterGenerating=1\n' >"$run/bin/Settings.ini"
  pictures=("$work"/pictures/*.jpg)
  for f in "${pictures[@]:0:$count}"; do ln "$f" "$run/pics/"; done
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    perf record -q -e cpu-clock -F 999 -g -o "$run/perf.data" -- "$run/bin/velaro" "$run/pics" \
    >/dev/null 2>"$run/stderr" || true
  thumbnails=("$run"/pics/lvdata/*.jpg)
  echo "== $p: $count pictures, ${#thumbnails[@]} thumbnails"
  perf report -i "$run/perf.data" --stdio --children --sort symbol 2>/dev/null >"$run/children.txt"
  share() { # the inclusive share of the first of the symbols given that was sampled (a C++
    # function by its qualified name, whatever its parameters)
    local s
    for s in "$@"; do
      local v
      v=$(awk -v s="$s" '$3 ~ /^\[[k.]\]$/ && ($4 == s || index($4, s "(") == 1) {print $1; exit}' \
        "$run/children.txt")
      [ -n "$v" ] && { echo "$v"; return; }
    done
    echo "0%"
  }
  printf '  %-34s %s\n' "unmapping files (munmap)" "$(share __x64_sys_munmap __munmap munmap)"
  printf '  %-34s %s\n' "mapping files (mmap)" "$(share __x64_sys_mmap __mmap64 mmap64)"
  printf '  %-34s %s\n' "TLB flushes (flush_tlb_mm_range)" "$(share flush_tlb_mm_range)"
  printf '  %-34s %s\n' "reading files (pread)" "$(share __libc_pread __x64_sys_pread64)"
  printf '  %-34s %s\n' "resampling weights (MakeAxis)" "$(share TRowResampler::MakeAxis)"
  printf '  %-34s %s\n' "the resampler's set-up" "$(share TRowResampler::TRowResampler)"
  # libm has no frame pointers, so its samples may not reach the call that made them: the
  # weights' own time also as the sum of its functions' self shares.
  perf report -i "$run/perf.data" --stdio --no-children --sort symbol -g none 2>/dev/null >"$run/self.txt"
  printf '  %-34s %s\n' "weights, self (axis, filter, sine)" "$(awk '
    /\[\.\] (TRowResampler::MakeAxis|\(anonymous namespace\)::Lanczos3|ResizeFilterWeight|__sin)/ {
      sum += $1
    }
    END {printf "%.2f%%", sum}' "$run/self.txt")"
  echo "  the processor time by library (self; libjpeg decodes the pictures and writes the"
  echo "  thumbnails, the program resamples):"
  perf report -i "$run/perf.data" --stdio --no-children --sort dso -g none 2>/dev/null |
    awk '$1 ~ /%$/ {printf "    %8s  %s\n", $1, $2}' | sed -n '1,6p'
  echo "  the most processor time, by function (self):"
  perf report -i "$run/perf.data" --stdio --no-children --sort symbol -g none 2>/dev/null |
    grep -E '^ +[0-9.]+%' | sed -E 's/[ -]+$//; s/ {2,}/  /g' | cut -c1-100 | sed -n '1,12p'
done
