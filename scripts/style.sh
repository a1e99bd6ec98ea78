#!/usr/bin/env bash
# Checks or applies the code style (README, "Code style") over every tracked *.cpp and *.h.
#
#   scripts/style.sh check          formatting, Qt lookups, file calls and names; lists what
#                                   differs, fails if anything does (check-format: the first
#                                   three, seconds)
#   scripts/style.sh apply          names first (clang-tidy fixes), then formatting
#   scripts/style.sh check-format | apply-format | check-names | apply-names | review-names
#
# Formatting is clang-format-19 with .clang-format; no other clang-format version decides.
# Names are clang-tidy's readability-identifier-naming with .clang-tidy, one command per
# tracked *.cpp from the compile database of the normal build ($BUILD_DIR, default build),
# which must be built first (make build): the window tests include their moc output. The
# fuzzers' sources come from the fuzz build's database ($FUZZ_BUILD_DIR, default build-fuzz,
# configured here when it has none). Headers are checked through the sources that include them.
#
# Debian 12 has clang-tidy 14, Debian 13 clang-tidy 19, and they differ in one point: 19 also
# checks the locals that QFETCH declares, 14 passes over names declared inside a macro. The
# script checks those locals by their spelling as well, so that both versions give one answer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

clang_format=clang-format-19
# Debian's clang-tidy package names the installed version's tools without a number.
clang_tidy=${CLANG_TIDY:-clang-tidy}
apply_replacements=${CLANG_APPLY_REPLACEMENTS:-clang-apply-replacements}
build=${BUILD_DIR:-build}
fuzz_build=${FUZZ_BUILD_DIR:-build-fuzz}
names_db=$build/names-db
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
  # One clang-format per 40 files: starting it costs more than checking a file. Only a batch
  # that fails is checked again file by file, to name exactly the files that differ.
  differ=$(sources | xargs -0 -r -n 40 -P "$jobs" sh -c '
    "$0" --style=file --dry-run -Werror --ferror-limit=1 "$@" >/dev/null 2>&1 && exit 0
    for f do
      "$0" --style=file --dry-run -Werror --ferror-limit=1 "$f" >/dev/null 2>&1 ||
        printf "%s\n" "$f"
    done' "$clang_format" | sort)
  if [ -n "$differ" ]; then
    echo "Not formatted as $clang_format formats them (make format fixes them):" >&2
    sed 's/^/  /' <<<"$differ" >&2
    return 1
  fi
  echo "Formatting: all files as $clang_format formats them."
}

# findChild and findChildren find a class by its meta-object: Qt 6.8 refuses a class without
# Q_OBJECT at compile time, Qt 6.4 quietly finds every object of its Qt base instead. So every
# class they name must be a Qt class or one of ours that declares Q_OBJECT.
check_lookups() {
  local wrong
  wrong=$(sources | python3 -c '
import re, sys
files = sys.stdin.read().split("\0")[:-1]
texts = {f: open(f, encoding="utf-8", errors="replace").read() for f in files}
with_meta = set()
for text in texts.values():
    with_meta.update(re.findall(r"\b(?:class|struct)\s+(\w+)[^;{]*\{\s*Q_OBJECT\b", text))
for f, text in sorted(texts.items()):
    for found in re.finditer(r"\bfindChild(?:ren)?\s*<\s*(?:const\s+)?(\w+)\s*\*", text):
        name = found.group(1)
        if not name.startswith("Q") and name not in with_meta:
            line = text.count("\n", 0, found.start()) + 1
            print(f"{f}:{line}: {name} has no Q_OBJECT")
')
  if [ -n "$wrong" ]; then
    echo "findChild/findChildren of a class without a meta-object (look for its Qt base and" \
      "dynamic_cast):" >&2
    sed 's/^/  /' <<<"$wrong" >&2
    return 1
  fi
  echo "Lookups: every class findChild or findChildren names has a meta-object."
}

apply_format() {
  need "$clang_format"
  sources | xargs -0 -r -n 20 -P "$jobs" "$clang_format" --style=file -i
  echo "Formatting applied."
}

# Writes $names_db/compile_commands.json: one command per tracked *.cpp, from the normal
# build's database and, for the fuzzers, from the fuzz build's (configured when it has none,
# as scripts/fuzz.sh configures it; no compiling).
prepare_database() {
  need cmake
  need python3
  need "$clang_tidy"
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "$build/compile_commands.json is missing: build first (make build)." >&2
    exit 1
  fi
  if [ ! -f "$fuzz_build/compile_commands.json" ]; then
    cmake -S fuzz -B "$fuzz_build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  fi
  mkdir -p "$names_db"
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
' "$root" "$names_db/compile_commands.json" \
    "$build/compile_commands.json" "$fuzz_build/compile_commands.json"
}

# The locals that QFETCH declares, PascalCase as every local: clang-tidy 14 does not see them.
# Prints a finding in clang-tidy's form for each one that is not.
fetched_names() {
  git grep -nE 'QFETCH\(.*, *[a-z_][A-Za-z0-9_]*\)' -- '*.cpp' '*.h' |
    sed -E 's/^([^:]+):([0-9]+):.*QFETCH\(.*, *([a-z_][A-Za-z0-9_]*)\).*/\1:\2: warning: invalid case style for local variable '"'"'\3'"'"' declared by QFETCH (rename it and its column by hand)/' || true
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
  local db=$names_db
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
  found=$( (run_names; fetched_names) | sort -u)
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
  run_names "$fixes" >"$names_db/names.log"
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

# Product code writes and deletes files only through platform's descriptor-based modules.
check_file_calls() { python3 scripts/check-file-calls.py .; }

case ${1:-} in
  check)
    status=0
    check_format || status=1
    check_lookups || status=1
    check_file_calls || status=1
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
  check-format)
    status=0
    check_format || status=1
    check_lookups || status=1
    check_file_calls || status=1
    exit $status
    ;;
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
