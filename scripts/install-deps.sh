#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests, the fuzzers and the benchmark
# scripts use (Debian 12 and 13). Only packages that are missing are installed, so a
# prepared machine pays nothing and hears nothing. Runs without standard input.
set -euo pipefail

packages=(
  # the build (build-essential brings make, which the README's commands are)
  build-essential
  cmake
  pkg-config
  qt6-base-dev
  libjpeg62-turbo-dev
  libpng-dev
  zlib1g-dev
  # the tests: GoogleTest and GoogleMock; a headless browser and the small HTTP server
  # that serves it the pages
  libgtest-dev
  libgmock-dev
  chromium
  python3
  # the fuzzers: clang with libFuzzer (its runtime package follows below, chosen from the
  # installed clang), llvm-symbolizer for readable sanitizer reports
  clang
  llvm
  # the code style: formatting is decided by clang-format 19 alone, called by that name;
  # the naming rule is checked with clang-tidy and applied with clang-apply-replacements
  clang-format-19
  clang-tidy
  clang-tools
  # the style check lists the tracked files with git
  git
  # the benchmarks' comparison with ImageMagick (bench/photo_bench.sh installs the photo
  # packages it builds its set from by itself)
  imagemagick
)


sudo=()
updated=0
# Installs the packages given that are missing; silent when none is.
install_missing() {
  local have missing=() p
  # One query for all: the names of those installed (unknown names print nothing).
  have=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "$@" 2>/dev/null |
         awk '$1 == "installed" {print $2}' || true)
  for p in "$@"; do
    grep -qxF "$p" <<<"$have" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  local log
  log=$(mktemp)
  if ! {
    if [ $updated -eq 0 ]; then
      "${sudo[@]}" apt-get update -qq
    fi &&
      "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
  } </dev/null >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "Package installation failed." >&2
    exit 1
  fi
  updated=1
  rm -f "$log"
}

install_missing "${packages[@]}"

# libFuzzer and the sanitizer runtimes of clang N come in libclang-rt-N-dev.
clang_major=$(clang -dumpversion | cut -d. -f1)
if ! [[ $clang_major =~ ^[0-9]+$ ]]; then
  echo "Cannot tell the version of the installed clang ('clang -dumpversion' gave '$clang_major')." >&2
  exit 1
fi
install_missing "libclang-rt-$clang_major-dev"
