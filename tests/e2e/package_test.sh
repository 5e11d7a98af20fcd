#!/usr/bin/env bash
# The release zip as a user gets it: packed twice it is the same bytes; it
# holds exactly Tandrel-VERSION/ with the three files; the exe has no debug
# sections and no link time; the read-me opens in Notepad; and the unpacked
# program passes the main-window, version and help tests.
#
#   package_test.sh SOURCE_DIR BIN_DIR VERSION VERSION_TEXT
set -uo pipefail
src=$1 bin=$2 version=$3 version_text=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

"$src/tools/package.sh" --no-build --out "$work/a" >/dev/null || { echo "FAIL: package.sh" >&2; exit 1; }
"$src/tools/package.sh" --no-build --out "$work/b" >/dev/null || { echo "FAIL: package.sh again" >&2; exit 1; }
zip=$work/a/Tandrel-$version-win64.zip
[ -f "$zip" ] || { echo "FAIL: no $zip; got: $(ls "$work/a")" >&2; exit 1; }
[ "$(ls "$work/a")" = "Tandrel-$version-win64.zip" ] || fail "more than the zip: $(ls "$work/a")"
cmp -s "$zip" "$work/b/Tandrel-$version-win64.zip" || fail "two packings differ"

python3 - "$zip" "$work/unpacked" "Tandrel-$version" <<'PY' || status=1
import sys, zipfile
zip_path, dest, folder = sys.argv[1:]
with zipfile.ZipFile(zip_path) as z:
    names = z.namelist()
    want = [folder + "/", folder + "/Tandrel.exe", folder + "/Tandrel.chm", folder + "/README.txt"]
    if sorted(names) != sorted(want):
        print(f"FAIL: zip holds {names}, expected {want}", file=sys.stderr)
        sys.exit(1)
    if z.testzip() is not None:
        print("FAIL: a damaged entry", file=sys.stderr)
        sys.exit(1)
    z.extractall(dest)
readme = open(f"{dest}/{folder}/README.txt", "rb").read()
problems = []
if not readme.startswith(b"\xef\xbb\xbf"):
    problems.append("no UTF-8 BOM")
if readme.replace(b"\r\n", b"").count(b"\n") or readme.replace(b"\r\n", b"").count(b"\r"):
    problems.append("line ends other than CRLF")
try:
    text = readme[3:].decode("utf-8")
except UnicodeDecodeError as e:
    problems.append(f"not UTF-8: {e}")
    text = ""
for needed in ("Tandrel.exe", "Tandrel.ini", "削除", "プロパティ", "許可する", folder.split("-", 1)[1]):
    if needed not in text:
        problems.append(f"does not mention {needed}")
if problems:
    print("FAIL: README.txt: " + "; ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
dir=$work/unpacked/Tandrel-$version
exe=$dir/Tandrel.exe
[ -f "$exe" ] || { echo "FAIL: nothing unpacked" >&2; exit 1; }
sections=$(x86_64-w64-mingw32-objdump -h "$exe")
if grep -q '\.debug' <<<"$sections"; then
    fail "the packed exe has debug sections"
fi
stamp=$(x86_64-w64-mingw32-objdump -p "$exe" | grep 'Time/Date')
grep -q '1970' <<<"$stamp" || fail "the packed exe carries a time stamp: $stamp"
cmp -s "$dir/Tandrel.chm" "$bin/Tandrel.chm" || fail "the packed help file is not the built one"
# Compiled again a second later, the help is the same bytes: the same sources
# give the same zip, not only the same build.
sleep 1
if TANDREL_VERSION=$version_text "$src/help/build_chm.sh" "$src/help" "$work/chm" "$work/again.chm" >/dev/null 2>&1; then
    cmp -s "$work/again.chm" "$bin/Tandrel.chm" || fail "a fresh compile of the help differs from the built one"
else
    fail "the help did not compile again"
fi

# The end-to-end tests take the program from the unpacked folder.
for t in e2e_main_window e2e_version e2e_help; do
    if TANDREL_E2E_PROGRAM_DIR="Z:$dir" "$src/tools/wine-run.sh" "$bin/$t.exe" >"$work/$t.log" 2>&1; then
        echo "$t from the unpacked folder: passed"
    else
        cat "$work/$t.log" >&2
        fail "$t from the unpacked folder"
    fi
done
exit "$status"
