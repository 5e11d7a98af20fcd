#!/usr/bin/env bash
# Builds the Release configuration and packs it for Windows users:
#
#   tools/package.sh [--out DIR] [--no-build]
#
# writes DIR/Tandrel-VERSION-win64.zip (DIR defaults to build/package), which
# holds exactly the folder Tandrel-VERSION/ with Tandrel.exe (stripped),
# Tandrel.chm and README.txt. The same sources give the same bytes: the exe
# carries no link time, the entries have one fixed order, the commit's time
# and fixed attributes. --no-build packs what build/windows already holds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)

out=$root/build/package
build=1
while [ $# -gt 0 ]; do
    case "$1" in
    --out) out=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "usage: $0 [--out DIR] [--no-build]" >&2; exit 2 ;;
    esac
done

fail() {
    echo "package: $*" >&2
    exit 1
}

bin=$root/build/windows/bin
if [ "$build" -eq 1 ]; then
    tools/setup.sh >/dev/null
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target Tandrel tandrel_help >/dev/null
fi
if [ ! -f "$bin/Tandrel.exe" ] || [ ! -f "$bin/Tandrel.chm" ]; then
    fail "no build in $bin"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/windows/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in build/windows/CMakeCache.txt"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$root/build/windows/CMakeCache.txt")
[ "$build_type" = Release ] || fail "build/windows is a $build_type build, not Release"

name=Tandrel-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"

# Users get no debug sections, whatever the link did. strip writes the time
# into the header unless told a date; the link wrote none, so neither do we.
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip --strip-all -o "$stage/$name/Tandrel.exe" \
    "$bin/Tandrel.exe"
if x86_64-w64-mingw32-objdump -h "$stage/$name/Tandrel.exe" | grep -q '\.debug'; then
    fail "Tandrel.exe still has debug sections"
fi
cp "$bin/Tandrel.chm" "$stage/$name/Tandrel.chm"

# Notepad on any Windows opens UTF-8 with a BOM and CRLF line ends.
{
    printf '\xef\xbb\xbf'
    sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' tools/package/README-ja.txt.in
} >"$stage/$name/README.txt"

# The time of the commit the sources come from, so a rebuild of the same
# commit gives the same zip; outside git a fixed date.
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)

mkdir -p "$out"
zip=$out/$name-win64.zip
python3 tools/package_zip.py "$stage" "$name" "$stamp" "$zip.tmp"
mv -f "$zip.tmp" "$zip"
echo "package: $zip"
