#!/usr/bin/env python3
"""check_chm.py --contents must pass on the sources and fail as soon as one
page is left out of the contents, the index or the start page's table."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HELP = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HELP, "check_chm.py")


def run(folder):
    r = subprocess.run([sys.executable, CHECK, "--contents", os.path.join(folder, "Tandrel.hhp")],
                       capture_output=True, text=True)
    return r.returncode, r.stderr


def without_entry(text, page):
    """The sitemap with the first entry that links to page taken out."""
    pattern = (r'\t<LI> <OBJECT type="text/sitemap">\n(?:(?!</OBJECT>).)*?value="'
               + re.escape(page) + r'[#"](?:(?!</OBJECT>).)*?</OBJECT>\n')
    out, n = re.subn(pattern, "", text, count=1, flags=re.DOTALL)
    assert n == 1, page
    return out


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        base = os.path.join(tmp, "help")
        shutil.copytree(HELP, base, ignore=shutil.ignore_patterns("__pycache__"))
        code, err = run(base)
        if code != 0:
            failures.append(f"the sources fail: {err}")
        # One page left out of each place in turn: the check must name it.
        cases = [
            ("toc.hhc", lambda t: without_entry(t, "trouble.html"), "trouble.html"),
            ("index.hhk", lambda t: re.sub(r'value="keys\.html[^"]*"', 'value="main.html"', t),
             "keys.html"),
            ("index.html", lambda t: t.replace('<a href="install.html">', "<a>"), "install.html"),
        ]
        for name, change, page in cases:
            case = os.path.join(tmp, name)
            shutil.copytree(base, case)
            path = os.path.join(case, "src", name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(change(text))
            code, err = run(case)
            if code == 0 or page not in err:
                failures.append(f"{page} left out of {name}: exit {code}, {err.strip()!r}")
    for f in failures:
        print(f"test_check_chm: {f}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
