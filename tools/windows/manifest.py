#!/usr/bin/env python3
"""The Windows test list (bin/windows-tests.json) against what ctest runs.

  manifest.py check BUILD_DIR
      Every ctest entry of BUILD_DIR that runs a program through
      tools/wine-run.sh is in the list, with the same program, arguments,
      environment, timeout and rig, and the list holds nothing else.
  manifest.py run BUILD_DIR NAME
      Runs the listed test NAME under Wine as the list says (its program,
      arguments, environment and timeout) and exits with its exit code.

The Windows runner (run-tests.ps1) reads the same list, so a test that runs
here as listed is one it starts the same way.
"""

import json
import os
import signal
import subprocess
import sys
from pathlib import Path

TOOLS = Path(__file__).resolve().parent.parent
WINE_RUN = TOOLS / "wine-run.sh"
RIG = TOOLS / "xorg-rig.sh"


def load(build):
    path = Path(build) / "bin" / "windows-tests.json"
    with open(path, encoding="utf-8") as f:
        return path.parent, json.load(f)["tests"]


def ctest_entries(build):
    out = subprocess.run(
        ["ctest", "--test-dir", str(build), "--show-only=json-v1"],
        check=True, capture_output=True, text=True).stdout
    return json.loads(out)["tests"]


def from_ctest(test):
    """(program, args, env, timeout, rig) of a ctest entry run under Wine, else None."""
    cmd = test.get("command") or []
    names = [Path(c).resolve() if os.path.isabs(c) else None for c in cmd]
    if WINE_RUN not in names:
        return None
    at = names.index(WINE_RUN)
    rig = cmd[1] if at == 2 and names[0] == RIG else ""
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    env = dict(pair.split("=", 1) for pair in props.get("ENVIRONMENT", []))
    return (Path(cmd[at + 1]).resolve(), cmd[at + 2:], env,
            props.get("TIMEOUT"), rig)


def from_manifest(bindir, entry):
    env = dict(entry["env"])
    env.update(entry["wine_env"])
    return ((bindir / entry["program"]).resolve(), entry["args"], env,
            entry["timeout"], entry["rig"])


def flag_faults(entry):
    """The flags a Windows runner skips by, against the environment."""
    env = entry["env"]
    want = {
        "x_input": env.get("TANDREL_INPUT", "").lower() == "x",
        "locale": "TANDREL_LANG" in env,
    }
    faults = [f"{k} is {entry[k]}, its env says {v}" for k, v in want.items() if entry[k] != v]
    if "TANDREL_LOGPIXELS" in env and not entry["dpi"]:
        faults.append("dpi is false, its env sets TANDREL_LOGPIXELS")
    return faults


def differences(bindir, listed, ctest_tests):
    """What differs between the list and ctest's entries, one line each."""
    manifest = {}
    faults = []
    for e in listed:
        if e["name"] in manifest:
            faults.append(f"{e['name']}: listed twice")
        manifest[e["name"]] = e
        faults += [f"{e['name']}: {f}" for f in flag_faults(e)]
    run = {}
    for t in ctest_tests:
        got = from_ctest(t)
        if got is not None:
            run[t["name"]] = got
    for name in sorted(run.keys() - manifest.keys()):
        faults.append(f"{name}: ctest runs it under Wine, the list does not have it")
    for name in sorted(manifest.keys() - run.keys()):
        faults.append(f"{name}: listed, ctest does not run it under Wine")
    fields = ("program", "args", "env", "timeout", "rig")
    for name in sorted(run.keys() & manifest.keys()):
        want, have = run[name], from_manifest(bindir, manifest[name])
        for field, w, h in zip(fields, want, have):
            if w != h:
                faults.append(f"{name}: {field} is {h!r} in the list, {w!r} in ctest")
    if not run:
        faults.append("ctest runs nothing under Wine")
    return faults, len(manifest), len(run)


def check(build):
    bindir, listed = load(build)
    faults, listed_count, run_count = differences(bindir, listed, ctest_entries(build))
    for f in faults:
        print(f"manifest: {f}", file=sys.stderr)
    print(f"manifest: {listed_count} listed, {run_count} run under Wine by ctest, "
          f"{len(faults)} differences")
    return 1 if faults else 0


def run_one(build, name):
    bindir, listed = load(build)
    entry = next((e for e in listed if e["name"] == name), None)
    if entry is None:
        print(f"manifest: no test {name} in the list", file=sys.stderr)
        return 2
    program, args, env, timeout, rig = from_manifest(bindir, entry)
    cmd = [str(WINE_RUN), str(program), *args]
    if rig:
        cmd = [str(RIG), rig, *cmd]
    print(f"manifest: {name}: {' '.join(cmd)} (env {entry['env']}, timeout {timeout} s)")
    # Only what the list says is added to this environment.
    proc = subprocess.Popen(cmd, env={**os.environ, **env}, start_new_session=True)
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait()
        print(f"manifest: {name} ran past its {timeout} s", file=sys.stderr)
        return 1


def main(argv):
    if len(argv) == 3 and argv[1] == "check":
        return check(argv[2])
    if len(argv) == 4 and argv[1] == "run":
        return run_one(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
