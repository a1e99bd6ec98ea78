#!/usr/bin/env bash
# scripts/check-test-names.sh over small made-up builds: plain names pass, and a name with
# bytes, with a line break, ending in a case number or listed twice fails the check and is
# shown. Run as
#   CheckTestNames_test.sh <checkout> <scratch folder>
set -uo pipefail
root=$1
work=$2
rm -rf "$work"
failures=0

# Checks a build whose tests are named by the arguments; Want is "pass" or a text that
# the failure's message must hold.
expect() {
  local want=$1
  shift
  local dir="$work/build$((++builds))"
  mkdir -p "$dir"
  : >"$dir/CTestTestfile.cmake"
  local name
  for name in "$@"; do
    printf 'add_test([==[%s]==] "true")\n' "$name" >>"$dir/CTestTestfile.cmake"
  done
  local out rc
  out=$(bash "$root/scripts/check-test-names.sh" "$dir" 2>&1)
  rc=$?
  if [[ $want == pass ]]; then
    [[ $rc -eq 0 ]] || { echo "FAIL: $* should pass: $out"; failures=$((failures + 1)); }
  elif [[ $rc -eq 0 || $out != *"$want"* ]]; then
    echo "FAIL: $* should fail with '$want', got ($rc) $out"
    failures=$((failures + 1))
  fi
}
builds=0

expect pass cmake_LvLibrary "Table/IniInteger.ConvertsOrGivesTheDefault/HexWith0x" "A.b_9"
expect "not plain identifiers (1)" ok "Table/X.Y/24-byte object <EA-3B 8D-FA>"
expect "not plain identifiers (1)" 'FuzzReplay/P.R/"bmp"'
expect "not plain identifiers" "Table/X.Y/$(printf 'a\nb')"
expect "not plain identifiers (1)" "X.$(printf '\xc3\xa5')"
# A table suite without a name generator: its cases are numbered. A number inside a name,
# or a case named by a generator that starts with a digit, is no case number.
expect "without a name generator names its cases (2)" ok "Table/Ini.Reads/0" "Table/Ini.Reads/1" "Typed/0.Reads"
expect "without a name generator names its cases (1)" "Ini.Reads/12"
expect pass "Typed/0.Reads" "Table/Ini.Reads/V2" "Table/Ini.Reads/2x" "Table/Ini.Reads/Hex_10"
expect "listed more than once" a.b c a.b
expect "No test listed" # a build without tests
# A folder that is no build at all.
mkdir -p "$work/empty"
if out=$(bash "$root/scripts/check-test-names.sh" "$work/empty" 2>&1) ||
  [[ $out != *"holds no configured build"* ]]; then
  echo "FAIL: a folder that is no build: $out"
  failures=$((failures + 1))
fi

[[ $failures -eq 0 ]] && echo "check-test-names: every case as expected"
exit $((failures > 0))
