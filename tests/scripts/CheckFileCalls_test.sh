#!/usr/bin/env bash
# scripts/check-file-calls.py over a small made-up checkout: a file written or deleted by its
# path in product code fails the check and is named; the same call in platform/ or in a test,
# or only in a comment or a text, passes; the real checkout passes. Run as
#   CheckFileCalls_test.sh <checkout> <scratch folder>
set -uo pipefail
root=$1
work=$2
rm -rf "$work"
failures=0
mkdir -p "$work"
git -C "$work" init -q

# Plants the line Code in the file Name; Want is "pass" or what the check must name it for.
cases=()
plant() {
  local want=$1 name=$2 code=$3
  mkdir -p "$work/$(dirname "$name")"
  printf '%s\n' "$code" >"$work/$name"
  cases+=("$want|$name|$code")
}

plant "a file stream that writes" generator/Stream.cpp 'std::ofstream Out("album.html");'
plant "fopen for writing" frontend/Fopen.cpp 'FILE* F = fopen(Name.c_str(), "wb");'
plant "open for writing" editor/Open.cpp 'int Fd = open(Name.c_str(), O_WRONLY | O_CREAT, 0644);'
plant "a file system call by path" folderlist/Unlink.cpp 'unlink(Path.c_str());'
plant "a file system call by path" generator/Rename.cpp '::rename(A.c_str(), B.c_str());'
plant "remove by path" generator/Remove.cpp 'std::remove(Path.c_str());'
plant "std::filesystem change" generator/Filesystem.cpp 'std::filesystem::remove_all(Dir);'
plant "Qt file change" frontend/QtFile.cpp 'QFile::remove(Name);'
plant pass platform/Stream.cpp 'std::ofstream Out("album.html");'
plant pass tests/generator/Stream_test.cpp 'std::ofstream Out("album.html");'
plant pass generator/Comment.cpp '// never std::ofstream Out("album.html"); it follows links'
plant pass generator/Text.cpp 'const char* Text = "std::ofstream, unlink(x)";'
plant pass generator/Algorithm.cpp 'Names.erase(std::remove(Names.begin(), Names.end(), X), Names.end());'
plant pass generator/Read.cpp 'FILE* F = fopen(Name.c_str(), "rb");'
git -C "$work" add -A

out=$(python3 "$root/scripts/check-file-calls.py" "$work" 2>&1)
rc=$?
[[ $rc -ne 0 ]] || { echo "FAIL: the planted calls pass"; failures=$((failures + 1)); }
for entry in "${cases[@]}"; do
  IFS='|' read -r want name code <<<"$entry"
  if [[ $want == pass ]]; then
    [[ $out != *"$name:"* ]] || { echo "FAIL: $name '$code' should pass: $out"; failures=$((failures + 1)); }
  elif [[ $out != *"$name:1: $want"* ]]; then
    echo "FAIL: $name '$code' should fail with '$want': $out"
    failures=$((failures + 1))
  fi
done

out=$(python3 "$root/scripts/check-file-calls.py" "$root" 2>&1) || {
  echo "FAIL: the checkout itself: $out"
  failures=$((failures + 1))
}

rm -rf "$work"
[[ $failures -eq 0 ]] && echo "check-file-calls: all cases as expected"
exit $((failures > 0))
