#!/usr/bin/env python3
"""The list check finds each way the list and ctest's entries can part."""

import copy
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import manifest  # noqa: E402

BIN = Path("/build/windows/bin")
WINE_RUN = str(manifest.WINE_RUN)
RIG = str(manifest.RIG)


def ctest(name, command, env=(), timeout=600.0):
    props = [{"name": "TIMEOUT", "value": timeout}]
    if env:
        props.append({"name": "ENVIRONMENT", "value": list(env)})
    return {"name": name, "command": command, "properties": props}


def listed(name, program, env=None, timeout=600, rig="", **flags):
    entry = {"name": name, "program": program, "args": [], "env": env or {},
             "timeout": timeout, "x_input": False, "locale": False, "dpi": False,
             "rig": rig, "wine_env": {}}
    entry.update(flags)
    return entry


CTEST = [
    ctest("e2e_menu", [WINE_RUN, str(BIN / "e2e_menu.exe")]),
    ctest("e2e_menu_x", [WINE_RUN, str(BIN / "e2e_menu.exe")], ["TANDREL_INPUT=x"]),
    ctest("e2e_pick_multimon_left",
          [RIG, "800x600+0+0,1024x768+800+0*", WINE_RUN, str(BIN / "e2e_pick_multimon.exe")]),
    ctest("e2e_main_window_clang",
          [WINE_RUN, "/build/windows-clang/bin/e2e_main_window.exe"],
          ["TANDREL_WINE_ROOT=/build/windows/wine"]),
    # Not run under Wine: never listed.
    ctest("run_demo", ["/bin/bash", "run_demo_test.sh"]),
]
LIST = [
    listed("e2e_menu", "e2e_menu.exe"),
    listed("e2e_menu_x", "e2e_menu.exe", {"TANDREL_INPUT": "x"}, x_input=True),
    listed("e2e_pick_multimon_left", "e2e_pick_multimon.exe",
           rig="800x600+0+0,1024x768+800+0*"),
    dict(listed("e2e_main_window_clang", "../../windows-clang/bin/e2e_main_window.exe"),
         wine_env={"TANDREL_WINE_ROOT": "/build/windows/wine"}),
]


def drop(items, name):
    return [i for i in items if i["name"] != name]


def change(items, name, **fields):
    out = copy.deepcopy(items)
    for i in out:
        if i["name"] == name:
            i.update(fields)
    return out


def with_ctest_env(name, env):
    out = copy.deepcopy(CTEST)
    for t in out:
        if t["name"] == name:
            t["properties"] = [p for p in t["properties"] if p["name"] != "ENVIRONMENT"]
            t["properties"].append({"name": "ENVIRONMENT", "value": env})
    return out


# (what happened, the list, ctest's entries, words the one fault must hold)
CASES = [
    ("a test added beside the list", drop(LIST, "e2e_menu"), CTEST,
     "e2e_menu: ctest runs it under Wine, the list does not have it"),
    ("a listed test ctest no longer runs", LIST, drop(CTEST, "e2e_menu_x"),
     "e2e_menu_x: listed, ctest does not run it"),
    ("the environment set again after the call", LIST,
     with_ctest_env("e2e_menu", ["GTEST_FILTER=Menu.*"]), "e2e_menu: env is"),
    ("another timeout", change(LIST, "e2e_menu", timeout=900), CTEST, "e2e_menu: timeout is"),
    ("another program", change(LIST, "e2e_menu", program="e2e_pick.exe"), CTEST,
     "e2e_menu: program is"),
    ("arguments only in the list", change(LIST, "e2e_menu", args=["--gtest_repeat=2"]), CTEST,
     "e2e_menu: args is"),
    ("the rig's layout", change(LIST, "e2e_pick_multimon_left", rig="1024x768+0+0*"), CTEST,
     "e2e_pick_multimon_left: rig is"),
    ("the Wine runner's own variable lost", change(LIST, "e2e_main_window_clang", wine_env={}),
     CTEST, "e2e_main_window_clang: env is"),
    ("an X-input test not flagged", change(LIST, "e2e_menu_x", x_input=False), CTEST,
     "e2e_menu_x: x_input is False"),
    ("a locale variant not flagged",
     change(LIST, "e2e_menu", env={"TANDREL_LANG": "en_US.UTF-8"}), with_ctest_env(
         "e2e_menu", ["TANDREL_LANG=en_US.UTF-8"]), "e2e_menu: locale is False"),
    ("a DPI variant not flagged",
     change(LIST, "e2e_menu", env={"TANDREL_LOGPIXELS": "144"}), with_ctest_env(
         "e2e_menu", ["TANDREL_LOGPIXELS=144"]), "e2e_menu: dpi is false"),
    ("a test listed twice", LIST + [LIST[0]], CTEST, "e2e_menu: listed twice"),
    ("nothing at all", [], drop(CTEST, "e2e_menu")[-1:], "ctest runs nothing under Wine"),
]


class Differences(unittest.TestCase):
    def test_the_same_tests_agree(self):
        faults, listed_count, run_count = manifest.differences(BIN, LIST, CTEST)
        self.assertEqual(faults, [])
        self.assertEqual((listed_count, run_count), (4, 4))

    def test_each_way_apart_is_one_fault(self):
        for what, items, tests, words in CASES:
            with self.subTest(what):
                faults, _, _ = manifest.differences(BIN, items, tests)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(words, faults[0])


if __name__ == "__main__":
    unittest.main()
