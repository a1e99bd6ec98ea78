#!/usr/bin/env bash
# Checks the test names of a build (default build/), as `ctest -N` lists them: each one a
# plain identifier (letters, digits, "_", and the "/" and "." that GoogleTest puts between
# suite, test and case), no case named by its number alone (GoogleTest's "/0", "/1" for a
# table suite without a name generator: a row added or removed renames the rows after it),
# and no name twice, so that every build lists the same names and `ctest -R` picks one case.
# Lists what is wrong and fails; says how many names it read.
#
#   scripts/check-test-names.sh [build dir]
set -euo pipefail
build_dir=${1:-build}

if [[ ! -f "$build_dir/CTestTestfile.cmake" ]]; then
  echo "$build_dir holds no configured build (cmake -S . -B $build_dir, then build it)." >&2
  exit 1
fi
listing=$(cd "$build_dir" && ctest -N)

# Every line is the header, a blank, a test or the total: anything else is a part of a
# name that holds a line break, and counts as a bad name.
names=$(sed -n 's/^  *Test  *#[0-9][0-9]*: //p' <<<"$listing")
bad=$(grep -vE '^(Test project .*|  *Test  *#[0-9]+: [A-Za-z0-9_./]+|Total Tests: [0-9]+|)$' \
  <<<"$listing" || true)
numbered=$(grep -E '/[0-9]+$' <<<"$names" || true)
twice=$(sort <<<"$names" | uniq -d)
count=$(grep -c . <<<"$names" || true)

status=0
if [[ $count -eq 0 ]]; then
  echo "No test listed in $build_dir." >&2
  status=1
fi
if [[ -n $bad ]]; then
  echo "Test names that are not plain identifiers ($(grep -c '' <<<"$bad")):" >&2
  sed 's/^/  /' <<<"$bad" >&2
  status=1
fi
if [[ -n $numbered ]]; then
  echo "Test names that end in a case number, as a table suite without a name generator" \
    "names its cases ($(grep -c '' <<<"$numbered")):" >&2
  sed 's/^/  /' <<<"$numbered" >&2
  status=1
fi
if [[ -n $twice ]]; then
  echo "Test names listed more than once:" >&2
  sed 's/^/  /' <<<"$twice" >&2
  status=1
fi
if [[ $status -eq 0 ]]; then
  echo "$count test names, each a plain identifier and listed once."
fi
exit $status
