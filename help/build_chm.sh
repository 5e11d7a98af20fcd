#!/usr/bin/env bash
# Compiles Tandrel.chm from the UTF-8 sources.
#
#   build_chm.sh HELP_DIR WORK_DIR OUTPUT_CHM
#
# The help viewer decodes the title, the contents, the index and the pages
# with the code page of the CHM's language (0x411, so CP932); UTF-8 text would
# show as mojibake. So every source is converted to CP932 into WORK_DIR, flat
# beside Tandrel.hhp, and chmcmd runs there. The pages declare charset=UTF-8
# in their sources (so they read right in an editor or a browser); the copies
# say Shift_JIS.
#
# chmcmd's exit code is not to be trusted (0 for a missing project), so its
# output is checked too: any warning fails the build, and the result must
# exist, be non-empty and pass check_chm.py. OUTPUT_CHM is replaced only by a
# CHM that passed.
#
# The pages may say @TANDREL_VERSION@; TANDREL_VERSION (the version text the
# program shows) replaces it, so the number is kept in one place.
#
# Tools can be overridden with ICONV, CHMCMD and PYTHON3.
set -euo pipefail

if [ "$#" -ne 3 ]; then
  echo "usage: $0 HELP_DIR WORK_DIR OUTPUT_CHM" >&2
  exit 2
fi
help_dir=$1
work=$2
out=$3
ICONV=${ICONV:-iconv}
CHMCMD=${CHMCMD:-chmcmd}
PYTHON3=${PYTHON3:-python3}

fail() {
  echo "build_chm: $*" >&2
  exit 1
}

to_cp932() { # SRC DEST [NAME FOR MESSAGES]
  "$ICONV" -f UTF-8 -t CP932 "$1" >"$2" ||
    fail "${3:-$1}: not valid UTF-8, or a character that CP932 cannot hold (see the position above)"
}

rm -rf "$work"
mkdir -p "$work"

to_cp932 "$help_dir/Tandrel.hhp" "$work/Tandrel.hhp"

shopt -s nullglob
sources=("$help_dir"/src/*)
[ "${#sources[@]}" -gt 0 ] || fail "no sources in $help_dir/src"
for src in "${sources[@]}"; do
  name=${src##*/}
  case "$name" in
  *.html)
    marker='<meta http-equiv="Content-Type" content="text/html; charset=UTF-8">'
    count=$(grep -cF "$marker" "$src" || true)
    [ "$count" -eq 1 ] || fail "$src: needs exactly one line $marker (found $count)"
    if grep -qF '@TANDREL_VERSION@' "$src" && [ -z "${TANDREL_VERSION:-}" ]; then
      fail "$src: says @TANDREL_VERSION@ but TANDREL_VERSION is not set"
    fi
    sed -e 's|charset=UTF-8">|charset=Shift_JIS">|' \
      -e "s|@TANDREL_VERSION@|${TANDREL_VERSION:-}|g" "$src" >"$work/$name.utf8"
    to_cp932 "$work/$name.utf8" "$work/$name" "$src"
    rm "$work/$name.utf8"
    ;;
  *.hhc | *.hhk | *.css)
    to_cp932 "$src" "$work/$name"
    ;;
  *.png | *.gif | *.jpg)
    cp "$src" "$work/$name"
    ;;
  *)
    fail "$src: unexpected kind of file in the help sources"
    ;;
  esac
done

# Expected inside the CHM: every converted source, not the project itself.
expected=()
for f in "$work"/*; do
  [ "${f##*/}" = Tandrel.hhp ] || expected+=("${f##*/}")
done

status=0
(cd "$work" && "$CHMCMD" Tandrel.hhp) >"$work/chmcmd.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -qiE 'warning|error|exception|failed|can.t' "$work/chmcmd.log"; then
  cat "$work/chmcmd.log" >&2
  fail "chmcmd failed (exit code $status)"
fi
[ -s "$work/Tandrel.chm" ] || {
  cat "$work/chmcmd.log" >&2
  fail "chmcmd wrote no Tandrel.chm"
}

# The build time chmcmd stores would make every build's bytes differ.
"$PYTHON3" "$help_dir/pin_chm_time.py" "$work/Tandrel.chm" || fail "could not pin the CHM's times"
"$PYTHON3" "$help_dir/check_chm.py" "$work/Tandrel.chm" "$help_dir/Tandrel.hhp" "${expected[@]}" ||
  fail "the compiled CHM is not as expected"

mkdir -p "$(dirname "$out")"
cp "$work/Tandrel.chm" "$out.tmp"
mv -f "$out.tmp" "$out"
