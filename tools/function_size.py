#!/usr/bin/env python3
"""Fails when a function of core/, win/ or app/ is longer than 60 lines.

clang-tidy's readability-function-size does the counting, over the compile
commands of a configured tree. A function listed in function-size-exceptions.txt
(as "path:name reason") may be longer; an entry that is no longer needed fails too, so the list stays
short.

Usage: function_size.py BUILD_DIR SOURCE_DIR [RUN_CLANG_TIDY]
"""

import pathlib
import re
import subprocess
import sys

LINES = 60
CONFIG = (
    "{Checks: '-*,readability-function-size', HeaderFilterRegex: '/(core|win|app)/', "
    "CheckOptions: [{key: readability-function-size.LineThreshold, value: %d}]}" % LINES
)
# "path:line:col: warning: function 'name' exceeds recommended size/complexity thresholds"
FINDING = re.compile(r"^(\S+?):(\d+):\d+: (?:warning|error): function '([^']+)' exceeds")
# "note: 75 lines including whitespace and comments (threshold 60)"
LENGTH = re.compile(r"note: (\d+) lines including")


def read_exceptions(path):
    names = {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        name, _, reason = line.partition(" ")
        if not reason.strip():
            sys.exit(f"{path}:{number}: {name} has no reason")
        names[name] = reason.strip()
    return names


def findings(build, source, tool):
    run = subprocess.run(
        [tool, "-p", str(build), "-quiet", "-j", "2", "-config", CONFIG,
         str(source) + "/(core|win|app)/"],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False)
    # A header's function is reported once for each file that includes it.
    found = {}
    last = None
    for line in re.sub(r"\x1b\[[0-9;]*m", "", run.stdout).splitlines():
        m = FINDING.match(line)
        if m:
            path = pathlib.Path(m.group(1)).resolve().relative_to(source)
            last = (f"{path}:{m.group(3)}", f"{path}:{m.group(2)}")
            found.setdefault(last, 0)
            continue
        n = LENGTH.search(line)
        if n and last:
            found[last] = int(n.group(1))
            last = None
    if run.returncode != 0 and not found:
        sys.exit("clang-tidy failed:\n" + run.stdout[-4000:])
    return found


def main():
    build, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    tool = sys.argv[3] if len(sys.argv) > 3 else "run-clang-tidy"
    listed = read_exceptions(pathlib.Path(__file__).with_name("function-size-exceptions.txt"))
    found = findings(build, source, tool)
    failed = False
    for (name, where), lines in sorted(found.items(), key=lambda f: f[0][1]):
        if name not in listed:
            print(f"{where}: {name} has {lines} lines (at most {LINES})")
            failed = True
    for name in sorted(set(listed) - {name for name, _ in found}):
        print(f"{name} is listed as an exception but is no longer than {LINES} lines")
        failed = True
    if not failed:
        print(f"every function is at most {LINES} lines, "
              f"or one of the {len(listed)} listed exceptions")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
