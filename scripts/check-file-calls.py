#!/usr/bin/env python3
"""Fails on a call that writes, deletes or changes a file by its path in product code outside
platform/: the programs reach files only through platform's descriptor-based modules (the pins,
NewFile, OpenFolder), which no rename or link can redirect. Tests, fuzzers and benchmarks may
prepare their files as they like.

    scripts/check-file-calls.py [checkout]   (default: the current directory)

Lists each call found as file:line and exits with 1; seconds, no build."""
import re
import subprocess
import sys

# Folders of tracked sources that are no product code (tests, fuzzers, benchmarks, the tool that
# draws the resources at build time), or that are the one place for file calls.
ALLOWED = ("platform/", "tests/", "fuzz/", "bench/", "resources/tools/")

CALLS = [
    (r"\b(?:std::)?(?:w?ofstream|w?fstream)\b", "a file stream that writes"),
    (r"\b(?:std::)?f(?:re)?open\s*\([^;]*?,\s*\"[^\"]*[wa+]", "fopen for writing"),
    (r"\b(?:::)?open(?:at)?\s*\([^;]*\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)\b", "open for writing"),
    (r"\b(?:::)?(?:creat|unlink|unlinkat|rmdir|rename|renameat2?|mkdir|mkdirat|mkfifo|mknod|"
     r"truncate|chmod|fchmodat|chown|lchown|fchownat|utime|utimes|utimensat|link|linkat|symlink|"
     r"symlinkat)\s*\(", "a file system call by path"),
    (r"(?<![\w.>])(?:std::|::)?remove\s*\((?:[^(),]|\([^()]*\))*\)", "remove by path"),
    (r"\b(?:std::filesystem|fs)::(?:remove|remove_all|rename|copy|copy_file|copy_symlink|"
     r"create_directory|create_directories|create_hard_link|create_symlink|"
     r"create_directory_symlink|permissions|resize_file)\s*\(", "std::filesystem change"),
    (r"\bQ(?:File|Dir)::(?:remove|rename|copy|link|setPermissions|mkpath|mkdir|rmdir)\b", "Qt file change"),
    (r"\.(?:mkpath|mkdir|rmdir|removeRecursively)\s*\(", "Qt folder change"),
    (r"\bQIODevice::(?:WriteOnly|ReadWrite|Append|Truncate)\b", "Qt file opened for writing"),
    (r"\bQSaveFile\b", "Qt file opened for writing"),
]
PATTERNS = [(re.compile(p), what, what == "fopen for writing") for p, what in CALLS]


TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_of(text, keep_texts):
    """The text with comments blanked, and the contents of string literals too unless
    keep_texts (the fopen mode), lines kept in place."""

    def blank(match):
        token = match.group(0)
        if token.startswith("/"):
            return re.sub(r"[^\n]", " ", token)
        return token if keep_texts else token[0] + " " * (len(token) - 2) + token[-1]

    return TOKENS.sub(blank, text)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    files = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", "*.cpp", "*.h"],
                           check=True, capture_output=True).stdout.decode().split("\0")
    found = []
    for name in files:
        if not name or name.startswith(ALLOWED):
            continue
        with open(f"{root}/{name}", encoding="utf-8", errors="replace") as f:
            text = f.read()
        views = {keep: code_of(text, keep) for keep in (False, True)}
        for pattern, what, keep_texts in PATTERNS:
            code = views[keep_texts]
            for match in pattern.finditer(code):
                line = code.count("\n", 0, match.start()) + 1
                found.append(f"{name}:{line}: {what}: {match.group(0).strip()[:60]}")
    if found:
        print("File calls by path outside platform/ (use platform's modules: NewFile, "
              "OpenFolder, FileSystem):", file=sys.stderr)
        for entry in sorted(found):
            print("  " + entry, file=sys.stderr)
        return 1
    print("File calls: product code outside platform/ writes and deletes through platform/.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
