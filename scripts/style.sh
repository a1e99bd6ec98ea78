#!/usr/bin/env bash
# Checks or applies the code style (README, "Code style") over every tracked *.cpp and *.h.
#
#   scripts/style.sh check          formatting and names; lists what differs, fails if anything does
#   scripts/style.sh apply          names first (clang-tidy fixes), then formatting
#   scripts/style.sh check-format | apply-format | check-names | apply-names
#
# Formatting is clang-format-19 with .clang-format; no other clang-format version decides.
# Names are clang-tidy 14's readability-identifier-naming with .clang-tidy. It needs a
# compilation database: the script configures $STYLE_BUILD_DIR (default build-style) for the
# normal build and for the fuzzers (clang, as scripts/fuzz.sh builds them), runs only the Qt
# moc steps the sources include, and checks one command per tracked *.cpp; headers are
# checked through the sources that include them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

clang_format=clang-format-19
# The naming check does not depend on clang-tidy's version; Debian 12 names its clang-tidy 14.
versioned() { if command -v "$1-14" >/dev/null 2>&1; then echo "$1-14"; else echo "$1"; fi; }
clang_tidy=${CLANG_TIDY:-$(versioned clang-tidy)}
apply_replacements=${CLANG_APPLY_REPLACEMENTS:-$(versioned clang-apply-replacements)}
style_build=${STYLE_BUILD_DIR:-build-style}
jobs=${JOBS:-$(nproc)}

need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "$1 is missing (scripts/install-deps.sh installs it)." >&2
    exit 1
  fi
}

# Tracked sources and headers, NUL-separated.
sources() { git ls-files -z -- '*.cpp' '*.h'; }

check_format() {
  need "$clang_format"
  local differ
  differ=$(sources | xargs -0 -r -n 20 -P "$jobs" sh -c '
    for f do
      "$0" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || printf "%s\n" "$f"
    done' "$clang_format" | sort)
  if [ -n "$differ" ]; then
    echo "Not formatted as $clang_format formats them (make format fixes them):" >&2
    sed 's/^/  /' <<<"$differ" >&2
    return 1
  fi
  echo "Formatting: all files as $clang_format formats them."
}

apply_format() {
  need "$clang_format"
  sources | xargs -0 -r -n 20 -P "$jobs" "$clang_format" --style=file -i
  echo "Formatting applied."
}

# Writes $style_build/db/compile_commands.json: one command per tracked *.cpp, from the normal
# build (with the Qt tests, the benchmarks and the drawing tool) and from the fuzz build.
prepare_database() {
  need cmake
  need "$clang_tidy"
  cmake -S . -B "$style_build/main" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF >/dev/null
  # Qt test sources include the moc output of their own file.
  local autogen
  autogen=$(cmake --build "$style_build/main" --target help | awk '/_autogen$/ {print $2}')
  if [ -n "$autogen" ]; then
    # shellcheck disable=SC2086
    cmake --build "$style_build/main" -j "$jobs" --target $autogen >/dev/null
  fi
  cmake -S fuzz -B "$style_build/fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  mkdir -p "$style_build/db"
  git ls-files -- '*.cpp' | python3 -c '
import json, os, sys
root, out, dbs = sys.argv[1], sys.argv[2], sys.argv[3:]
tracked = [os.path.join(root, l.strip()) for l in sys.stdin if l.strip()]
wanted, chosen = set(tracked), {}
for db in dbs:
    for e in json.load(open(db)):
        f = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if f in wanted and f not in chosen:
            e["file"] = f
            chosen[f] = e
json.dump([chosen[f] for f in tracked if f in chosen], open(out, "w"), indent=1)
missing = [os.path.relpath(f, root) for f in tracked if f not in chosen]
if missing:
    print("Not built by any configuration, names not checked: " + " ".join(missing), file=sys.stderr)
' "$root" "$style_build/db/compile_commands.json" \
    "$style_build/main/compile_commands.json" "$style_build/fuzz/compile_commands.json"
}

# Headers of the project: those under its tracked top-level folders (never the build folders).
header_filter() {
  local dirs
  dirs=$(git ls-files -- '*.h' | awk -F/ 'NF > 1 {print $1}' | sort -u | paste -sd'|')
  printf '^%s/(%s)/' "$root" "$dirs"
}

# Runs the naming check over every source, in parallel; with a folder as $1 it also exports
# each source's fixes there. Prints the findings, one per line, sorted and without repeats.
run_names() {
  local fixes=${1:-}
  local db=$style_build/db
  python3 -c 'import json,sys; [print(e["file"]) for e in json.load(open(sys.argv[1]))]' \
    "$db/compile_commands.json" |
    FIXES=$fixes TIDY=$clang_tidy DB=$db FILTER=$(header_filter) \
      xargs -r -d '\n' -n 1 -P "$jobs" sh -c '
        out=
        [ -n "$FIXES" ] && out="--export-fixes=$FIXES/$(echo "$0" | md5sum | cut -c1-16).yaml"
        "$TIDY" -p "$DB" --quiet --header-filter="$FILTER" $out "$0" 2>/dev/null |
          grep -E "^/.*: (warning|error): " || true' |
    sed "s|^$root/||" | sort -u
}

check_names() {
  prepare_database
  local found
  found=$(run_names)
  if [ -n "$found" ]; then
    echo "Names not as the naming rule wants them (make format fixes them):" >&2
    sed 's/^/  /' <<<"$found" >&2
    return 1
  fi
  echo "Names: all as .clang-tidy wants them."
}

apply_names() {
  prepare_database
  need "$apply_replacements"
  local fixes
  fixes=$(mktemp -d)
  run_names "$fixes" >"$style_build/names.log"
  python3 scripts/style-fixes.py "$root" "$fixes"
  "$apply_replacements" "$fixes"
  rm -rf "$fixes"
  # clang-tidy drops the fixes of variables that share a lambda's capture default with
  # another renamed variable (both fixes would write over the "&"). Those are renamed in
  # the function that declares them, as whole words of code (scripts/style-captured.py).
  local left
  left=$(run_names)
  if [ -n "$left" ]; then
    python3 scripts/style-captured.py "$root" <<<"$left"
    left=$(run_names)
  fi
  # Whatever is still reported could not be renamed by the tool.
  if [ -n "$left" ]; then
    echo "Names the tool could not fix (rename them by hand: their mechanical name would collide):" >&2
    sed 's/^/  /' <<<"$left" >&2
    return 1
  fi
  echo "Names applied."
}

case ${1:-} in
  check)
    status=0
    check_format || status=1
    check_names || status=1
    exit $status
    ;;
  apply)
    # Formats even when a few names are left, so that those are all that remains to do.
    status=0
    apply_names || status=1
    apply_format
    exit $status
    ;;
  check-format) check_format ;;
  apply-format) apply_format ;;
  check-names) check_names ;;
  apply-names) apply_names ;;
  review-names)
    # The renames the naming fixes would make that deserve a look; changes no source.
    prepare_database
    fixes=$(mktemp -d)
    run_names "$fixes" >/dev/null
    python3 scripts/style-fixes.py "$root" "$fixes"
    rm -rf "$fixes"
    ;;
  *)
    echo "usage: scripts/style.sh check|apply|check-format|apply-format|check-names|apply-names" >&2
    exit 2
    ;;
esac
