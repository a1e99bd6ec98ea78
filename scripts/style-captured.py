#!/usr/bin/env python3
"""Renames the locals and parameters that clang-tidy left because they share a lambda's
capture default (scripts/style.sh): reads clang-tidy's remaining findings on standard input
and renames each such name, as a whole word of code (not in comments or string literals, not
after . -> ::), from the start to the end of the top-level block that declares it, unless the
new name is already used there.

usage: style-captured.py ROOT < findings
"""
import os
import re
import sys

root = sys.argv[1]
finding = re.compile(r"^([^:]+):(\d+):\d+: warning: invalid case style for "
                     r"(?:local variable|parameter) '([a-z][A-Za-z0-9]*)'")
token = re.compile(r'("(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'|//.*|/\*.*?\*/)|(?<![.>:])\b(\w+)\b')

todo = {}
for line in sys.stdin:
    m = finding.match(line.strip())
    if m:
        todo.setdefault(m[1], set()).add((int(m[2]), m[3]))

for rel, names in sorted(todo.items()):
    path = os.path.join(root, rel)
    lines = open(path, encoding="utf-8").read().split("\n")
    for number, old in sorted(names):
        new = old[0].upper() + old[1:]
        begin = number - 1
        while begin > 0 and not re.match(r"[^\s#/}]", lines[begin]):
            begin -= 1
        end = number - 1
        while end < len(lines) and not lines[end].startswith("}"):
            end += 1
        block = lines[begin:end + 1]
        if any(m[2] == new for l in block for m in token.finditer(l)):
            print(f"style: {rel}:{number}: {old} left, {new} is already used around it")
            continue

        def rename(m):
            return m[0] if m[1] or m[2] != old else new

        lines[begin:end + 1] = [token.sub(rename, l) for l in block]
        print(f"style: {rel}:{number}: {old} -> {new} (captured by a lambda)")
    open(path, "w", encoding="utf-8").write("\n".join(lines))
