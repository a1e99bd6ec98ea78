#!/usr/bin/env python3
"""Reviews the renames clang-tidy exported before they are applied (scripts/style.sh).

usage: style-fixes.py ROOT FIXES_DIR

clang-tidy 14 also "renames" a variable that a lambda captures implicitly: it writes the new
name over the capture default, and [&] becomes [Dir]. Such replacements (whose old text is
no identifier) are dropped from the fixes before they are applied.

A rename whose new name already occurs in the same top-level block of the file (the
function, or the class, around it) may collide or, worse, silently take over a name that
the block uses for something else: a local `text` renamed `Text` in a method that also calls
the member Text(). Those renames are listed for a look; the build and the tests tell the rest.
"""
import bisect
import os
import re
import sys

root, fixes_dir = sys.argv[1], sys.argv[2]
replacement = re.compile(
    r"- FilePath:\s*'?(?P<path>[^'\n]+?)'?\s*\n\s*Offset:\s*(?P<offset>\d+)\s*\n"
    r"\s*Length:\s*(?P<length>\d+)\s*\n\s*ReplacementText:\s*'?(?P<text>[^'\n]*)'?")

identifier = re.compile(rb"[A-Za-z_][A-Za-z0-9_]*")
contents = {}


def original(path, offset, length):
    if path not in contents:
        with open(path, "rb") as f:
            contents[path] = f.read()
    return contents[path][offset:offset + length]


renames = {}  # path -> {offset: (length, new)}
dropped = set()
for name in sorted(os.listdir(fixes_dir)):
    fixes_file = os.path.join(fixes_dir, name)
    with open(fixes_file, encoding="utf-8") as f:
        text = f.read()

    def keep(m):
        path, offset, length = m["path"], int(m["offset"]), int(m["length"])
        if not identifier.fullmatch(original(path, offset, length)):
            dropped.add((path, offset))
            return "- FilePath: '%s'\n          Offset: %d\n          Length: 0\n          ReplacementText: ''" % (path, offset)
        renames.setdefault(path, {})[offset] = (length, m["text"])
        return m[0]

    with open(fixes_file, "w", encoding="utf-8") as f:
        f.write(replacement.sub(keep, text))
for path, offset in sorted(dropped):
    line = original(path, 0, offset).count(b"\n") + 1
    print(f"Left a capture default as it is: {os.path.relpath(path, root)}:{line}")

top_level_start = re.compile(rb"^[^\s#/}]", re.M)
suspects = []
for path, edits in sorted(renames.items()):
    data = open(path, "rb").read()
    starts = [m.start() for m in top_level_start.finditer(data)]
    line_starts = [0] + [m.end() for m in re.finditer(rb"\n", data)]
    seen = set()
    for offset, (length, new) in sorted(edits.items()):
        old = data[offset:offset + length].decode()
        i = bisect.bisect_right(starts, offset) - 1
        begin = starts[i] if i >= 0 else 0
        end = data.find(b"\n}", offset)
        end = len(data) if end < 0 else end
        # uses of the name itself: not a member (after . -> ::), not in a comment or string
        uses = re.compile(rb'("(?:[^"\\\n]|\\.)*"|//[^\n]*|/\*.*?\*/)|(?<![.>:])\b(%s)\b'
                          % re.escape(new.encode()), re.S)
        for m in uses.finditer(data, begin, end):
            if m[2] and m.start(2) not in edits:
                line = bisect.bisect_right(line_starts, offset)
                key = (path, old, new, begin)
                if key not in seen:
                    seen.add(key)
                    suspects.append(f"{os.path.relpath(path, root)}:{line}: {old} -> {new}")
                break

if suspects:
    print(f"Renames whose new name the surrounding block already uses ({len(suspects)}):")
    for s in suspects:
        print("  " + s)
