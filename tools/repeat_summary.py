"""Sums up repeated ctest runs: for each test, its runs and its failures.

    python3 tools/repeat_summary.py RUN1.xml [RUN2.xml ...]

Each file is one run's JUnit report (ctest --output-junit). Prints one line
a test, failing tests first, and exits 1 when any run of any test failed.
"""
import sys
import xml.etree.ElementTree as ET


def main(files):
    runs, failures, failed_in = {}, {}, {}
    for number, path in enumerate(files, 1):
        for case in ET.parse(path).getroot().iter("testcase"):
            name = case.get("name")
            status = case.get("status", "run")
            if status in ("notrun", "disabled") or case.find("skipped") is not None:
                continue
            runs[name] = runs.get(name, 0) + 1
            if status == "fail" or case.find("failure") is not None:
                failures[name] = failures.get(name, 0) + 1
                failed_in.setdefault(name, []).append(str(number))
    width = max([len(n) for n in runs] + [4])
    print(f"{'test':<{width}}  runs  failures")
    for name in sorted(runs, key=lambda n: (-failures.get(n, 0), n)):
        line = f"{name:<{width}}  {runs[name]:>4}  {failures.get(name, 0):>8}"
        if name in failed_in:
            line += "  (run " + ", ".join(failed_in[name]) + ")"
        print(line)
    total = sum(failures.values())
    print(f"{len(files)} runs of {len(runs)} tests, {total} failures")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
