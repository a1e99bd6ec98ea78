#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, clang) and runs each for a chosen time, in parallel,
# one core each. Inputs that crash, leak, hang or run out of memory are copied into
# fuzz/regressions/<target>/, which the ordinary tests replay; the script then fails.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
#   targets: descfile inifile bmp jpeg png (default: all)
#
# The growing corpus lives in fuzz/corpus-work/<target>/ (not kept in git); seeds come
# from fuzz/seeds/<target>/, the sample pictures and the kept regressions.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(descfile inifile bmp jpeg png)
fi
build=${FUZZ_BUILD_DIR:-build-fuzz}
testdata=${LV_TESTDATA_DIR:-$root/tests/data}
jobs=${JOBS:-$(nproc)}

cmake -S fuzz -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

# Seed folders of a target: its own seeds, its regressions and, for pictures, the samples.
seed_dirs() {
  local t=$1
  local dirs=()
  [ -d "fuzz/seeds/$t" ] && dirs+=("fuzz/seeds/$t")
  [ -d "fuzz/regressions/$t" ] && dirs+=("fuzz/regressions/$t")
  case $t in
    bmp|jpeg|png)
      local ext=$t
      [ "$t" = jpeg ] && ext=jpg
      local seeds="$root/$build/seeds-$t"
      rm -rf "$seeds"
      mkdir -p "$seeds"
      if [ -d "$testdata" ]; then
        find "$testdata" -type f -iname "*.$ext" -size -256k -exec cp {} "$seeds/" \;
      fi
      dirs+=("$seeds")
      ;;
  esac
  echo "${dirs[@]}"
}

pids=()
for t in "${targets[@]}"; do
  corpus="fuzz/corpus-work/$t"
  artifacts="$build/artifacts/$t"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  # shellcheck disable=SC2046
  "$build/fuzz_$t" "$corpus" $(seed_dirs "$t") \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -E '^stat::number_of_executed_units' "$build/fuzz-$t.log" | awk '{print $2}')
    echo "fuzz_$t: ${seconds}s, ${runs:-?} runs, no finding"
  else
    echo "fuzz_$t: FINDING (log: $build/fuzz-$t.log)"
    status=1
  fi
  shopt -s nullglob
  for a in "$build/artifacts/$t"/crash-* "$build/artifacts/$t"/leak-* \
           "$build/artifacts/$t"/timeout-* "$build/artifacts/$t"/oom-*; do
    mkdir -p "fuzz/regressions/$t"
    cp "$a" "fuzz/regressions/$t/"
    echo "  kept fuzz/regressions/$t/$(basename "$a")"
    status=1
  done
  shopt -u nullglob
done
exit $status
